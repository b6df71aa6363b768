// Whole-file scans: every record once, in order, with the record before
// it, across the blocks the scan reads in, up to the end of the file; and
// the searches that look at many records at once, through the file's
// mapping or, where that fails, through the blocks.
#include "records/record_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "records/record_initial.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

std::string record_of(std::int32_t n) {
  return padded_record("record " + std::to_string(n));
}

TEST(RecordScanTest, each_record_comes_with_the_one_before_it_across_blocks) {
  ScopedTempDir dir;
  const std::int32_t blocks = RecordScan::kBlockRecords;
  const struct {
    const char* name;
    std::int32_t records;
    std::int32_t first;
  } cases[] = {
      {"empty file", 0, 1},
      {"one record", 1, 1},
      {"from record 24", 30, 24},
      {"first beyond the end", 5, 7},
      {"one block exactly", blocks, 1},
      {"two blocks and one", 2 * blocks + 1, 1},
      {"starting on a block's last record", 2 * blocks, blocks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    for (std::int32_t n = 1; n <= c.records; ++n) bytes += record_of(n);
    write_file("LIST.RND", bytes);
    RecordFile file("LIST.RND");
    std::vector<std::int32_t> seen;
    bool all_match = true;
    RecordScan(file).for_each_with_previous(
        c.first, [&](std::int32_t n, std::string_view record, std::string_view previous) {
          seen.push_back(n);
          all_match = all_match && record == record_of(n) &&
                      previous == (n == 1 ? std::string() : record_of(n - 1));
        });
    std::vector<std::int32_t> expected;
    for (std::int32_t n = c.first; n <= c.records; ++n) expected.push_back(n);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(all_match);
  }
}

// Records "record n", with the ones listed beginning with "S" instead.
std::string records_with_initials(std::int32_t count, const std::vector<std::int32_t>& with_s) {
  std::string bytes;
  for (std::int32_t n = 1; n <= count; ++n) bytes += record_of(n);
  for (std::int32_t n : with_s) bytes[static_cast<std::size_t>(n - 1) * 80] = 'S';
  return bytes;
}

auto begins_with_s = [](std::string_view records) {
  return first_record_beginning_with(records, 'S');
};

// The first record n, first <= n <= last, of `file` that begins with "S",
// looked for one record at a time; 0 for none.
std::int32_t first_s_one_at_a_time(RecordFile& file, std::int32_t first, std::int32_t last) {
  for (std::int32_t n = std::max(first, 1); n <= last; ++n) {
    const std::string record = file.read_record(n);
    if (file.at_end()) break;
    if (record.front() == 'S') return n;
  }
  return 0;
}

TEST(RecordScanTest, runs_find_the_same_record_as_one_record_at_a_time) {
  ScopedTempDir dir;
  const std::int32_t blocks = RecordScan::kBlockRecords;
  const std::int32_t count = 2 * blocks + 10;
  write_file("LIST.RND", records_with_initials(count, {7, blocks, blocks + 1, count}));
  RecordFile file("LIST.RND");
  const struct {
    std::int32_t first;
    std::int32_t last;
  } ranges[] = {
      {1, count},
      {7, count},
      {8, count},
      {8, blocks},
      {8, blocks - 1},
      {blocks + 2, count},
      {count, count},
      {count, count + 50},
      {count + 1, count + 9},
      {1, 6},
      {9, 3},
  };
  RecordScan runs(file);
  for (const auto& range : ranges) {
    SCOPED_TRACE(::testing::Message() << range.first << " to " << range.last);
    EXPECT_EQ(runs.find_first_in_runs(range.first, range.last, begins_with_s),
              first_s_one_at_a_time(file, range.first, range.last));
  }
}

// A file cut short by another program in the middle of a scan is read
// again as it is now: what is still there is found, what is gone is not.
TEST(RecordScanTest, file_cut_short_under_the_scan_is_read_as_it_is_now) {
  ScopedTempDir dir;
  const std::int32_t count = 3 * RecordScan::kBlockRecords;
  const std::int32_t cut = RecordScan::kBlockRecords + 100;
  write_file("LIST.RND", records_with_initials(count, {5, cut - 1, cut + 1}));
  RecordFile file("LIST.RND");
  RecordScan scan(file);
  ASSERT_EQ(scan.find_first_in_runs(1, count, begins_with_s), 5);  // the file is mapped now
  ASSERT_EQ(::truncate("LIST.RND", std::int64_t{cut} * 80), 0);
  EXPECT_EQ(scan.find_first_in_runs(cut, count, begins_with_s), 0) << "record cut + 1 is gone";
  EXPECT_EQ(scan.find_first_in_runs(6, count, begins_with_s), cut - 1);
}

// Where the name no longer leads to the file, the scan reads the open file.
TEST(RecordScanTest, file_that_cannot_be_mapped_is_read_in_blocks) {
  ScopedTempDir dir;
  const std::int32_t count = RecordScan::kBlockRecords + 10;
  write_file("LIST.RND", records_with_initials(count, {count - 1}));
  RecordFile file("LIST.RND");
  std::filesystem::rename("LIST.RND", "MOVED.RND");
  EXPECT_EQ(RecordScan(file).find_first_in_runs(1, count, begins_with_s), count - 1);
}

TEST(RecordScanTest, marked_records_come_in_order_with_the_record_before_whatever_the_threads) {
  ScopedTempDir dir;
  // Enough records for the marking to be shared out among threads, with a
  // mark on the first record, on records at the parts' edges and the last.
  constexpr std::int32_t kRecords = 5 * 12'800 + 7;
  std::string bytes;
  for (std::int32_t n = 1; n <= kRecords; ++n) bytes += record_of(n);
  write_file("LIST.RND", bytes);
  const auto mark = [](std::string_view record) -> std::uint64_t {
    const std::int32_t n = std::stoi(std::string(record.substr(7, 9)));
    const bool marked = n == 1 || n % 12'800 <= 1 || n % 997 == 0 || n == kRecords;
    return marked ? static_cast<std::uint64_t>(n % 5 + 1) : 0;
  };
  std::vector<std::int32_t> expected;
  for (std::int32_t n = 1; n <= kRecords; ++n)
    if (mark(record_of(n)) != 0) expected.push_back(n);

  RecordFile file("LIST.RND");
  std::vector<std::int32_t> seen;
  bool all_match = true;
  RecordScan(file).for_each_marked_with_previous(
      mark,
      [&](std::int32_t n, std::string_view record, std::string_view previous, std::uint64_t marks) {
        seen.push_back(n);
        all_match = all_match && record == record_of(n) && marks == mark(record) &&
                    previous == (n == 1 ? std::string() : record_of(n - 1));
      });
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(all_match);
}

}  // namespace
}  // namespace kyn::testing
