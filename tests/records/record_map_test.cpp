// The mapping a scan reads a record file through: whole records only, no
// more than the file had when it was opened, and a file cut short under it
// reads as zeros and is noticed instead of ending the program.
#include "records/record_map.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

std::string numbered_records(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += padded_record("record " + std::to_string(n));
  return bytes;
}

std::string record_bytes(const std::string& bytes, int first, int last) {
  return bytes.substr(static_cast<std::size_t>(first - 1) * 80,
                      static_cast<std::size_t>(last - first + 1) * 80);
}

TEST(RecordMapTest, holds_the_whole_records_of_the_file) {
  ScopedTempDir dir;
  const std::string bytes = numbered_records(3);
  write_file("LIST.RND", bytes + "cut");
  RecordFile file("LIST.RND");
  const RecordMap map(file);
  ASSERT_TRUE(map.mapped());
  EXPECT_EQ(map.record_count(), 3);
  struct Case {
    int first;
    int last;
    std::string expected;
  };
  const Case cases[] = {
      {1, 3, bytes},  {2, 2, record_bytes(bytes, 2, 2)},
      {0, 99, bytes}, {3, 9, record_bytes(bytes, 3, 3)},
      {4, 9, ""},     {3, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " to " << c.last);
    EXPECT_EQ(map.records(c.first, c.last), c.expected);
  }
  EXPECT_FALSE(map.lost_bytes());
}

// The scan covers the records the file had when it was opened, as far as
// they are still there.
TEST(RecordMapTest, covers_the_records_opened_that_are_still_there) {
  ScopedTempDir dir;
  const struct {
    const char* name;
    int at_open;
    int at_map;
    int mapped;
  } cases[] = {
      {"empty", 0, 0, 0},
      {"unchanged", 5, 5, 5},
      {"grown since it was opened", 5, 9, 5},
      {"cut short since it was opened", 5, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("LIST.RND", numbered_records(c.at_open));
    RecordFile file("LIST.RND");
    write_file("LIST.RND", numbered_records(c.at_map));
    const RecordMap map(file);
    ASSERT_TRUE(map.mapped());
    EXPECT_EQ(map.record_count(), c.mapped);
    EXPECT_EQ(map.records(1, 99), numbered_records(c.mapped));
  }
}

TEST(RecordMapTest, file_cut_short_under_the_mapping_reads_as_zeros_and_is_noticed) {
  ScopedTempDir dir;
  // Several pages, cut inside the second.
  const std::string bytes = numbered_records(400);
  write_file("LIST.RND", bytes);
  RecordFile file("LIST.RND");
  const RecordMap map(file);
  ASSERT_TRUE(map.mapped());
  const std::string before_cut(map.records(1, 10));
  ASSERT_EQ(::truncate("LIST.RND", 60 * 80), 0);
  EXPECT_FALSE(map.lost_bytes()) << "nothing beyond the cut was read yet";

  const std::string read(map.records(1, 400));  // no SIGBUS
  EXPECT_TRUE(map.lost_bytes());
  EXPECT_EQ(before_cut, record_bytes(bytes, 1, 10));
  EXPECT_EQ(read.substr(0, 60 * 80), record_bytes(bytes, 1, 60));
  EXPECT_EQ(read.substr(60 * 80), std::string(340 * 80, '\0'));
}

TEST(RecordMapTest, one_map_at_a_time_and_the_bus_error_action_is_put_back) {
  ScopedTempDir dir;
  write_file("LIST.RND", numbered_records(3));
  RecordFile file("LIST.RND");
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGBUS, nullptr, &before), 0);
  {
    const RecordMap first(file);
    EXPECT_TRUE(first.mapped());
    const RecordMap second(file);
    EXPECT_FALSE(second.mapped()) << "its caller reads the records instead";
    EXPECT_EQ(second.records(1, 3), "");
  }
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGBUS, nullptr, &after), 0);
  EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
  if (before.sa_flags & SA_SIGINFO)
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
  else
    EXPECT_EQ(after.sa_handler, before.sa_handler);
  const RecordMap again(file);
  EXPECT_TRUE(again.mapped());
}

// Only reads of the scan's own mapping are caught: any other bus error
// still ends the program.
TEST(RecordMapDeathTest, bus_error_elsewhere_still_ends_the_program) {
  ScopedTempDir dir;
  write_file("LIST.RND", numbered_records(3));
  write_file("OTHER.RND", numbered_records(200));
  RecordFile file("LIST.RND");
  const RecordMap map(file);
  ASSERT_TRUE(map.mapped());
  EXPECT_DEATH(
      {
        const int fd = ::open("OTHER.RND", O_RDONLY);
        auto* other =
            static_cast<volatile char*>(::mmap(nullptr, 200 * 80, PROT_READ, MAP_SHARED, fd, 0));
        if (::truncate("OTHER.RND", 0) == 0) static_cast<void>(other[100 * 80]);
        std::fprintf(stderr, "no bus error\n");
      },
      "");
}

}  // namespace
}  // namespace kyn::testing
