// Runs at once in one directory take turns at putting their files in place:
// each run's files go in whole, the files in place are all of one run, and
// a run's temporary file is never taken for one a dead run left, not even
// in the moment between its making and its lock. First that moment, held
// open by the file-call library's delays; then runs of every kind started
// together round after round on one processor, where the scheduler cuts
// each off wherever it likes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/file_calls_run.h"
#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/scratch_dir.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kExtractionFiles = {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"};
const std::vector<std::string> kCensusFiles = {"KYN-DEPT.@", "KYN-DEPT.ALL"};
const std::string kWaitingNotice =
    "kyn-list: waiting for another run in this directory to finish writing its files\n";

// What a command prints and the files it leaves, run alone.
struct Made {
  PipedRun run;
  FileSet files;
};

Made made_alone(const std::vector<std::string>& arguments, const std::vector<std::string>& files) {
  ScratchDir dir;
  with_sample_list(dir);
  Made made{run_kyn_list(dir.path(), arguments), {}};
  EXPECT_EQ(made.run.status, (ExitStatus{0, 0})) << made.run.stderr_bytes;
  made.files = files_in(dir.path(), files);
  return made;
}

// Whether a temporary file of `file` is in `dir`.
bool temporary_file_of(const fs::path& dir, const std::string& file) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("." + file + ".")) return true;
  return false;
}

// The census, whose every lock is taken a moment late (KYN_FILE_CALLS_DELAY):
// its first temporary file stands unlocked meanwhile. Another run tidies
// the directory then, and finds it free. In the one case it removes it; in
// the other the file is first looked at, its lock held, just as the census
// takes its lock, and the tidying comes after. Either way the census must
// put its files in place, whole, and leave nothing behind.
TEST(EndToEndConcurrentRuns, a_temporary_file_tidied_before_its_maker_locks_it_costs_nothing) {
  const Made census = made_alone({"--census"}, kCensusFiles);
  const struct {
    const char* name;
    bool looked_at_while_it_is_locked;
  } cases[] = {
      {"removed before its maker has its lock", false},
      {"looked at as its maker takes its lock", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    with_sample_list(dir);
    PipedRun late;
    std::thread census_run([&] {
      late = run_with_file_calls(dir.path(), {"KYN_FILE_CALLS_DELAY=flock:400"}, {"--census"});
    });
    const auto deadline = Clock::now() + kDefaultTimeout;
    while (!temporary_file_of(dir.path(), "KYN-DEPT.@") && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (c.looked_at_while_it_is_locked) {
      // Another run's look at the file, held over the census's first try at
      // its lock.
      for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (!entry.path().filename().string().starts_with(".KYN-DEPT.@.")) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the census held its lock already";
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ::close(fd);
      }
    }
    const PipedRun tidying = run_kyn_list(dir.path(), {"--query", "hara"});
    EXPECT_EQ(tidying.status, (ExitStatus{0, 0})) << tidying.stderr_bytes;
    census_run.join();
    EXPECT_EQ(late.status, (ExitStatus{0, 0})) << late.stderr_bytes;
    EXPECT_EQ(late.stderr_bytes, "");
    EXPECT_TRUE(files_in(dir.path(), kCensusFiles) == census.files) << "not the census's files";
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"E-MAIL.KYN", "KYN-DEPT.@",
                                                              "KYN-DEPT.ALL", "KYN-LIST.RND"}));
  }
}

// A set a killed run left half in place in a directory that is another
// run's list directory: that run, working elsewhere, tidies the list's
// directory and must leave the temporary files the journal there stands
// for, so that the next run there puts the whole set in place.
TEST(EndToEndConcurrentRuns, a_run_tidying_the_list_directory_leaves_a_half_done_set_whole) {
  const Made qrt = made_alone({"--extract", "qrt"}, kExtractionFiles);
  ScratchDir list_dir;
  with_sample_list(list_dir);
  for (const std::string& name : kExtractionFiles) list_dir.write(name, "earlier " + name);
  const PipedRun killed =
      run_with_file_calls(list_dir.path(), {"KYN_FILE_CALLS_KILL=rename:2"}, {"--extract", "qrt"});
  ASSERT_EQ(killed.status, (ExitStatus{-1, SIGKILL})) << killed.stderr_bytes;
  ASSERT_TRUE(fs::exists(list_dir / ".KYN-SET.JNL")) << "no half-done set to start from";

  ScratchDir elsewhere;
  elsewhere.write("kyn-list.toml", "[list]\ndirectory = \"" + list_dir.path().string() + "\"\n");
  const PipedRun reader = run_kyn_list(elsewhere.path(), {"--query", "hara"});
  EXPECT_EQ(reader.status, (ExitStatus{0, 0})) << reader.stderr_bytes;

  const PipedRun next = run_kyn_list(list_dir.path(), {"--departments"});
  EXPECT_EQ(next.status, (ExitStatus{0, 0})) << next.stderr_bytes;
  EXPECT_TRUE(files_in(list_dir.path(), kExtractionFiles) == qrt.files)
      << "the set is not the killed extraction's, whole";
  EXPECT_EQ(names_in(list_dir.path()),
            (std::vector<std::string>{"E-MAIL.KYN", "KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND",
                                      "KYN-LIST.RND"}));
}

// The processors this process may run on, narrowed to the one it is on
// for as long as it lives; the runs it starts inherit it.
class OnOneProcessor {
 public:
  OnOneProcessor() {
    have_ = ::sched_getaffinity(0, sizeof before_, &before_) == 0;
    if (!have_) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    const int current = ::sched_getcpu();
    CPU_SET(current >= 0 && CPU_ISSET(current, &before_) ? current : first_of(before_), &one);
    ::sched_setaffinity(0, sizeof one, &one);
  }
  ~OnOneProcessor() {
    if (have_) ::sched_setaffinity(0, sizeof before_, &before_);
  }
  OnOneProcessor(const OnOneProcessor&) = delete;
  OnOneProcessor& operator=(const OnOneProcessor&) = delete;

 private:
  static int first_of(const cpu_set_t& set) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) return cpu;
    return 0;
  }
  cpu_set_t before_{};
  bool have_ = false;
};

// Every kind of writer and a reader, started together in one directory,
// round after round for a bounded time: every run ends well and says
// nothing but that it waited; the reader answers from one whole list; the
// extraction's three files are those of one extraction, the census's its
// own, the list the conversion's; no temporary file or journal is left.
TEST(EndToEndConcurrentRuns, writers_of_every_kind_at_once_leave_whole_sets_round_after_round) {
  const Made qrt = made_alone({"--extract", "qrt"}, kExtractionFiles);
  const Made bx = made_alone({"--extract", "bx"}, kExtractionFiles);
  const Made census = made_alone({"--census"}, kCensusFiles);
  const Made query = made_alone({"--query", "hara"}, {});
  const std::vector<std::vector<std::string>> commands = {
      {"--extract", "qrt"}, {"--extract", "bx"}, {"--census"}, {"--convert"}, {"--query", "hara"}};
  constexpr std::size_t kReader = 4;

  ScratchDir dir;
  with_sample_list(dir);
  const FileSet list = files_in(dir.path(), {"E-MAIL.KYN", "KYN-LIST.RND"});
  std::vector<std::string> expected_names = {"E-MAIL.KYN", "KYN-LIST.RND"};
  expected_names.insert(expected_names.end(), kExtractionFiles.begin(), kExtractionFiles.end());
  expected_names.insert(expected_names.end(), kCensusFiles.begin(), kCensusFiles.end());
  std::sort(expected_names.begin(), expected_names.end());

  const OnOneProcessor pinned;
  const auto stop = Clock::now() + std::chrono::seconds(25);
  int rounds = 0;
  for (; rounds < 600 && Clock::now() < stop; ++rounds) {
    SCOPED_TRACE("round " + std::to_string(rounds + 1));
    std::vector<PipedRun> runs(commands.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < commands.size(); ++i)
      threads.emplace_back([&, i] { runs[i] = run_kyn_list(dir.path(), commands[i]); });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < commands.size(); ++i) {
      std::string said = runs[i].stderr_bytes;
      if (said.starts_with(kWaitingNotice)) said.erase(0, kWaitingNotice.size());
      ASSERT_EQ(runs[i].status, (ExitStatus{0, 0})) << commands[i][0] << ": " << said;
      ASSERT_EQ(said, "") << commands[i][0];
    }
    ASSERT_EQ(runs[kReader].stdout_bytes, query.run.stdout_bytes);
    const FileSet extraction = files_in(dir.path(), kExtractionFiles);
    ASSERT_TRUE(extraction == qrt.files || extraction == bx.files)
        << "the files of two extractions, or some missing";
    ASSERT_TRUE(files_in(dir.path(), kCensusFiles) == census.files) << "not the census's files";
    ASSERT_TRUE(files_in(dir.path(), {"E-MAIL.KYN", "KYN-LIST.RND"}) == list) << "not the list";
    ASSERT_EQ(names_in(dir.path()), expected_names) << "a temporary file or a journal is left";
  }
  EXPECT_GT(rounds, 10) << "too few rounds to tell anything";
}

}  // namespace
}  // namespace kyn::e2e
