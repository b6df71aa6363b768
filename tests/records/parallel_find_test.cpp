// The search shared among threads gives what one search of the whole run
// gives: the first record found, whichever thread gets there first, with
// finds on both sides of the edges between the parts the threads take.
#include "records/parallel_find.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "records/record_initial.h"

namespace kyn::testing {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::size_t kLength = 80;
constexpr std::size_t kPart = 12'800;  // records a thread takes at a time

// `count` blank records, those listed beginning with "S".
std::string records_with_s(std::size_t count, const std::vector<std::size_t>& with_s) {
  std::string records(count * kLength, ' ');
  for (std::size_t n : with_s) records[n * kLength] = 'S';
  return records;
}

std::size_t first_s(std::string_view records) {
  return first_record_beginning_with(records, 'S');
}

TEST(ParallelFindTest, finds_the_first_record_as_one_search_would) {
  struct Case {
    const char* name;
    std::size_t count;
    std::vector<std::size_t> with_s;
  };
  const std::vector<Case> cases = {
      {"none", 9 * kPart, {}},
      {"the first record", 9 * kPart, {0, 5 * kPart}},
      {"a part's last record before the next part's first", 9 * kPart, {kPart, kPart - 1}},
      {"a part's first record", 9 * kPart, {3 * kPart, 8 * kPart + 1}},
      {"the last record only", 9 * kPart, {9 * kPart - 1}},
      {"the short last part", 9 * kPart + 17, {9 * kPart + 16}},
      {"an early part beats a later one", 9 * kPart, {7 * kPart + 3, 2 * kPart + 5}},
      {"a run too short to share", 3 * kPart, {3 * kPart - 1}},
      {"one record", 1, {0}},
      {"no records", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string records = records_with_s(c.count, c.with_s);
    EXPECT_EQ(find_first_in_parallel(records, first_s), first_s(records));
  }
}

// Every part holds a find: the parts that finish first do not win, and
// the parts handed out are whole records on the edges of the parts.
TEST(ParallelFindTest, the_first_part_wins_and_parts_are_whole_records) {
  std::vector<std::size_t> everywhere;
  for (std::size_t n = 10; n < 11 * kPart; n += kPart) everywhere.push_back(n);
  const std::string records = records_with_s(11 * kPart, everywhere);
  std::mutex mutex;
  std::vector<std::size_t> offsets;
  const RunFinder noting = [&](std::string_view part) {
    {
      const std::lock_guard lock(mutex);
      offsets.push_back(static_cast<std::size_t>(part.data() - records.data()));
      EXPECT_EQ(part.size() % kLength, 0U);
    }
    return first_s(part);
  };
  for (int round = 0; round < 20; ++round) EXPECT_EQ(find_first_in_parallel(records, noting), 10U);
  for (std::size_t offset : offsets) EXPECT_EQ(offset % (kPart * kLength), 0U) << offset;
  EXPECT_EQ(find_first_in_parallel(records_with_s(11 * kPart, {}), first_s), kNone);
}

bool blocked_here(int signal_number) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal_number) == 1;
}

// Ctrl-C and a resized window reach the thread that waits for keys, never a
// helper; a helper's faults still reach their handler.
TEST(ParallelFindTest, helpers_leave_sent_signals_to_the_main_thread) {
  ASSERT_FALSE(blocked_here(SIGINT));
  const std::thread::id main_thread = std::this_thread::get_id();
  const std::string records = records_with_s(11 * kPart, {});
  std::mutex mutex;
  int helper_parts = 0;
  const RunFinder checking = [&](std::string_view part) {
    const std::lock_guard lock(mutex);
    const bool helper = std::this_thread::get_id() != main_thread;
    helper_parts += helper ? 1 : 0;
    EXPECT_EQ(blocked_here(SIGINT), helper);
    EXPECT_EQ(blocked_here(SIGWINCH), helper);
    EXPECT_FALSE(blocked_here(SIGBUS));
    EXPECT_FALSE(blocked_here(SIGSEGV));
    return first_s(part);
  };
  for (int round = 0; round < 20; ++round) find_first_in_parallel(records, checking);
  EXPECT_GT(helper_parts, 0) << "the helpers took parts";
  EXPECT_FALSE(blocked_here(SIGINT)) << "the main thread's mask is as it was";
}

}  // namespace
}  // namespace kyn::testing
