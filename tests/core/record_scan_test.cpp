// Whole-file scans: every record once, in order, with the record before
// it, across the blocks the scan reads in, up to the end of the file.
#include "core/record_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

std::string record_of(std::int32_t n) {
  return padded_record("record " + std::to_string(n));
}

TEST(RecordScanTest, EachRecordComesWithTheOneBeforeItAcrossBlocks) {
  ScopedTempDir dir;
  // The cases are built from the scan's own block size, so they stay on the block borders if it
  // changes. With two blocks and one record, the first record of a block needs its predecessor
  // from the block before.
  const std::int32_t blocks = RecordScan::kBlockRecords;
  const struct {
    const char* name;
    std::int32_t records;
    // Counted from 1. A start beyond the end is allowed and gives no call: with 5 records and
    // first 7 the expected list stays empty.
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
          // Record 1 comes with an empty predecessor. A scan that starts at 24 must still deliver
          // record 23 as the predecessor, though 23 gets no call of its own. One flag gathers the
          // result for all records.
          all_match = all_match && record == record_of(n) &&
                      previous == (n == 1 ? std::string() : record_of(n - 1));
        });
    std::vector<std::int32_t> expected;
    for (std::int32_t n = c.first; n <= c.records; ++n) expected.push_back(n);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(all_match);
  }
}

}  // namespace
}  // namespace kyn::testing
