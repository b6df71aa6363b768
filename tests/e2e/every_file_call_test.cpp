// Every file call of a run that writes files, killed and failed in turn.
// A run is first made whole with the file-call library counting its calls
// (tests/preload/file_calls.cpp); then, for every N from 1 to that count,
// a fresh directory in the state before the run sees
//   - the run killed at call N and the program started again: the files
//     the run writes are the earlier ones or the new ones, all of one run,
//     byte for byte, and nothing of the run is left beside them;
//   - call N fail with ENOSPC, and again with EIO: a failure that could
//     cost the files anything ends the run with status 1 and a message
//     naming the file and the reason, and leaves the earlier files whole
//     and nothing beside them; one that comes once the first of the new
//     files is in place leaves the rest to the next start, which puts the
//     new ones in place whole; one that costs nothing (a file only read
//     that fails to close) may go by, and then the run is as if whole;
//     a start that only reads the list answers whatever fails as it
//     finishes a set on its way, and the next start finishes it.
// Each on both kinds of file system the program tells apart, as the
// file-call library tells it: one that logs its metadata in order, where
// the program syncs less, and one that does not.
// A lock file the run held may stay behind: it is empty, and locks nothing
// once no process holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/file_calls_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJournal = ".KYN-SET.JNL";
constexpr const char* kLock = ".KYN-SET.LCK";

// The names in `dir`, sorted, but for a lock file left behind.
std::vector<std::string> names_but_a_lock_in(const fs::path& dir) {
  std::vector<std::string> names = names_in(dir);
  std::erase(names, kLock);
  return names;
}

struct Outcome {
  std::optional<ExitStatus> status;  // nothing: still ran at the timeout
  std::string stdout_bytes;          // of a command; the screens' is the terminal's
  std::string stderr_bytes;
};

// What the screens are given once they show what waits for it.
struct Step {
  std::function<bool(PtySession&)> shown;
  std::string keys;
};

// A start of the program: a command with its arguments, or the screens
// taken through `steps`.
struct Start {
  std::vector<std::string> arguments;
  std::vector<Step> steps;
};

Outcome started(const Start& start, const fs::path& dir, std::vector<std::string> settings,
                const char* file_system) {
  settings.push_back(std::string("KYN_FILE_CALLS_FILE_SYSTEM=") + file_system);
  if (start.steps.empty()) {
    PipedRun run = run_with_file_calls(dir, settings, start.arguments);
    return {run.status, std::move(run.stdout_bytes), std::move(run.stderr_bytes)};
  }
  const ScratchDir out;  // stderr outside the directory the program works in
  SessionOptions options;
  options.environment = file_calls_environment(settings);
  options.stderr_file = out / "stderr";
  Outcome outcome;
  {
    PtySession session(kyn_list_program(), dir, options);
    for (const Step& step : start.steps) {
      if (!step.shown(session)) break;  // ended, or stuck: the status tells
      session.type(step.keys);
    }
    outcome.status = session.wait_for_exit();
  }
  outcome.stderr_bytes = kyn::testing::read_file(out / "stderr");
  return outcome;
}

Step when_text(std::string text, std::string keys) {
  return {[text](PtySession& session) { return session.wait_for_text_anywhere(text); },
          std::move(keys)};
}
Step at_the_menu(std::string keys) {
  return {[](PtySession& session) { return wait_for_main_menu(session); }, std::move(keys)};
}

// After a kill: a start that writes nothing, and so only finishes what
// the killed run left.
const Start kCommandAgain{{"--departments"}, {}};
const Start kScreensAgain{{}, {at_the_menu("4")}};

const std::vector<std::string> kExtractionFiles = {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"};
const std::vector<std::string> kCensusFiles = {"KYN-DEPT.@", "KYN-DEPT.ALL"};

void with_earlier(const ScratchDir& dir, const std::vector<std::string>& files) {
  with_sample_list(dir);
  for (const std::string& name : files) dir.write(name, "earlier " + name);
}

// An extraction of qrt killed after its first rename over an earlier one,
// made once and copied: its journal and its temporary files, and one file
// of the new set in place beside two of the earlier.
const ScratchDir& half_done_set() {
  static const ScratchDir dir;
  static const bool made = [] {
    with_earlier(dir, kExtractionFiles);
    const PipedRun killed =
        run_with_file_calls(dir.path(), {"KYN_FILE_CALLS_KILL=rename:2"}, {"--extract", "qrt"});
    EXPECT_EQ(killed.status, (ExitStatus{-1, SIGKILL})) << killed.stderr_bytes;
    return fs::exists(dir / kJournal);
  }();
  EXPECT_TRUE(made) << "no half-done set to start from";
  return dir;
}

struct EntryPoint {
  const char* name;
  std::vector<std::string> files;  // the files it writes
  std::function<void(const ScratchDir&)> prepare;
  Start start;
  const Start& again;
  // Its directory holds half of one set and half of another: every run
  // must end in the new set, at once or at the next start. The start is
  // one that only reads the list, and so never fails for what it could
  // not finish.
  bool finishes_a_set = false;
};

const EntryPoint kEntryPoints[] = {
    {"convert",
     {"KYN-LIST.RND"},
     [](const ScratchDir& dir) {
       dir.write("E-MAIL.KYN", kyn::testing::read_file(sample_list_path()));
       dir.write("KYN-LIST.RND", list_file_of(generated_list(70)));
     },
     {{"--convert"}, {}},
     kCommandAgain},
    {"extract",
     kExtractionFiles,
     [](const ScratchDir& dir) { with_earlier(dir, kExtractionFiles); },
     {{"--extract", "qrt", "bx"}, {}},
     kCommandAgain},
    {"census",
     kCensusFiles,
     [](const ScratchDir& dir) { with_earlier(dir, kCensusFiles); },
     {{"--census"}, {}},
     kCommandAgain},
    {"screens_extraction",
     kExtractionFiles,
     [](const ScratchDir& dir) { with_earlier(dir, kExtractionFiles); },
     {{},
      {at_the_menu("2"), when_text("Enter number of above type strings", "1\r"),
       when_text("Enter letter string for e-mail Dept.", "qrt\r"), when_text("[Esc] EXIT", "\x1b"),
       at_the_menu("4")}},
     kScreensAgain},
    {"screens_census",
     kCensusFiles,
     [](const ScratchDir& dir) { with_earlier(dir, kCensusFiles); },
     {{},
      {at_the_menu("3"), when_text(" number of employees ", "\x1b"), when_text("Hit <Enter>", "\r"),
       at_the_menu("4")}},
     kScreensAgain},
    {"start_finishing_a_half_done_set",
     kExtractionFiles,
     [](const ScratchDir& dir) {
       for (const auto& entry : fs::directory_iterator(half_done_set().path()))
         fs::copy(entry.path(), dir.path() / entry.path().filename());
     },
     {{"--departments"}, {}},
     kCommandAgain,
     true},
};

// An entry point on one kind of file system.
struct Case {
  const EntryPoint* entry;
  const char* file_system;
};

// Named in a failure's message by its names.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.entry->name << " on " << c.file_system;
}

// The name of the file a call's name stands for: a temporary file's is
// that of the file it is to replace.
std::string file_of(const std::string& name) {
  static const std::regex temporary(R"(^\.(.+)\.PID\.N\.tmp$)");
  return std::regex_replace(name, temporary, "$1");
}

struct Call {
  std::string call;
  std::vector<std::string> names;  // as the program gave them
};

Call parsed(const std::string& line) {
  Call call;
  std::size_t at = line.find(' ');
  call.call = line.substr(0, at);
  while (at != std::string::npos) {
    const std::size_t next = line.find(' ', at + 1);
    call.names.push_back(line.substr(at + 1, next - at - 1));
    at = next;
  }
  return call;
}

bool among(const std::string& name, const std::vector<std::string>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool temporary_of_the_set(const std::string& name, const std::vector<std::string>& files) {
  return file_of(name) != name && among(file_of(name), files);
}

// A call whose failure may cost the set something: any call that makes,
// writes, syncs, renames or removes one of its files, their temporary
// files or its journal; the taking of the set's lock; a sync of the
// directory.
// A file only read, the directory's descriptor and a lock once let go
// lose nothing when they fail to close, go or be given back.
bool failure_must_be_reported(const Call& call, const std::vector<std::string>& files) {
  if (call.call == "close-reading" || call.call == "unlock") return false;
  for (const std::string& name : call.names) {
    // A temporary file's lock only tells other runs that it is alive;
    // where none can be had, no other run can take it to find it dead.
    if (call.call == "flock") return !temporary_of_the_set(name, files);
    if (temporary_of_the_set(name, files) || name == kJournal) return true;
    if (among(name, files) && call.call != "close") return true;
    if (name == kLock && call.call.starts_with("open")) return true;
    if (name == "." && (call.call == "fsync" || call.call == "fdatasync")) return true;
  }
  return false;
}

// Whether the message names the file of the call: the directory, or for
// a sync of it one of the set's files or its journal.
bool names_the_file(const std::string& message, const Call& call,
                    const std::vector<std::string>& files) {
  std::vector<std::string> names;
  for (const std::string& name : call.names) {
    if (name == ".") {
      names.insert(names.end(), files.begin(), files.end());
      names.push_back(kJournal);
      names.push_back(".");
    } else {
      names.push_back(file_of(name));
    }
  }
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return message.find(name) != std::string::npos;
  });
}

// A set's file put in place among the calls before call `n`.
bool renamed_before(const std::vector<std::string>& trace, std::size_t n,
                    const std::vector<std::string>& files) {
  for (std::size_t i = 0; i + 1 < n && i < trace.size(); ++i) {
    const Call call = parsed(trace[i]);
    if (call.call.starts_with("rename") && call.names.size() == 2 &&
        among(file_of(call.names[1]), files))
      return true;
  }
  return false;
}

// The run made whole: its trace of calls, its outcome and what it left.
struct WholeRun {
  std::vector<std::string> trace;
  Outcome outcome;
  FileSet earlier;
  FileSet latest;
  std::vector<std::string> names;
};

WholeRun whole_run(const EntryPoint& entry, const char* file_system) {
  WholeRun whole;
  ScratchDir dir;
  const ScratchDir log_dir;
  entry.prepare(dir);
  whole.earlier = files_in(dir.path(), entry.files);
  whole.outcome = started(entry.start, dir.path(),
                          {"KYN_FILE_CALLS_TRACE=" + (log_dir / "trace").string()}, file_system);
  whole.trace = logged_calls(log_dir / "trace");
  whole.latest = files_in(dir.path(), entry.files);
  whole.names = names_but_a_lock_in(dir.path());
  return whole;
}

// Runs `check` for every call number from 1 to `count`, a few at a time:
// each is a run of a few milliseconds in a directory of its own.
void for_every_call(std::size_t count, const std::function<void(std::size_t)>& check) {
  std::atomic<std::size_t> next{1};
  const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i)
    threads.emplace_back([&] {
      for (std::size_t n = next++; n <= count; n = next++) check(n);
    });
  for (std::thread& thread : threads) thread.join();
}

class EveryFileCall : public ::testing::TestWithParam<Case> {};

TEST_P(EveryFileCall, killed_at_each_call_the_next_start_finds_one_set_whole) {
  const EntryPoint& entry = *GetParam().entry;
  const char* const file_system = GetParam().file_system;
  const WholeRun whole = whole_run(entry, file_system);
  ASSERT_EQ(whole.outcome.status, (ExitStatus{0, 0})) << whole.outcome.stderr_bytes;
  ASSERT_NE(whole.earlier, whole.latest);
  ASSERT_FALSE(whole.trace.empty());
  for_every_call(whole.trace.size(), [&](std::size_t n) {
    SCOPED_TRACE("killed at call " + std::to_string(n) + ": " + whole.trace[n - 1]);
    ScratchDir dir;
    entry.prepare(dir);
    const Outcome killed = started(
        entry.start, dir.path(), {"KYN_FILE_CALLS_AT=" + std::to_string(n) + ":kill"}, file_system);
    ASSERT_EQ(killed.status, (ExitStatus{-1, SIGKILL})) << killed.stderr_bytes;
    const Outcome next = started(entry.again, dir.path(), {}, file_system);
    ASSERT_EQ(next.status, (ExitStatus{0, 0})) << next.stderr_bytes;
    const FileSet left = files_in(dir.path(), entry.files);
    EXPECT_TRUE(left == whole.latest || (!entry.finishes_a_set && left == whole.earlier))
        << "the files of two runs, or files cut short";
    EXPECT_EQ(names_but_a_lock_in(dir.path()), whole.names)
        << "a temporary file or the journal is left";
  });
}

class EveryFileCallFailing : public ::testing::TestWithParam<std::tuple<Case, int>> {};

TEST_P(EveryFileCallFailing, each_call_that_fails_is_told_and_leaves_one_set_whole) {
  const EntryPoint& entry = *std::get<0>(GetParam()).entry;
  const char* const file_system = std::get<0>(GetParam()).file_system;
  const int error = std::get<1>(GetParam());
  const WholeRun whole = whole_run(entry, file_system);
  ASSERT_EQ(whole.outcome.status, (ExitStatus{0, 0})) << whole.outcome.stderr_bytes;
  ASSERT_FALSE(whole.trace.empty());
  const std::string reason = std::strerror(error);
  for_every_call(whole.trace.size(), [&](std::size_t n) {
    ScratchDir dir;
    const ScratchDir log_dir;
    entry.prepare(dir);
    const Outcome run = started(
        entry.start, dir.path(),
        {"KYN_FILE_CALLS_AT=" + std::to_string(n) + ":" + (error == ENOSPC ? "ENOSPC" : "EIO"),
         "KYN_FILE_CALLS_TRACE=" + (log_dir / "trace").string()},
        file_system);
    // The call that failed, as this run made it.
    const std::vector<std::string> trace = logged_calls(log_dir / "trace");
    ASSERT_GE(trace.size(), n) << "the run ended before call " << n;
    SCOPED_TRACE("call " + std::to_string(n) + " failing: " + trace[n - 1]);
    const Call failed = parsed(trace[n - 1]);
    ASSERT_TRUE(run.status == (ExitStatus{0, 0}) || run.status == (ExitStatus{1, 0}))
        << run.stderr_bytes;

    if (run.status == (ExitStatus{0, 0}) && entry.finishes_a_set) {
      // A start that only reads answers from the list whatever fails as it
      // finishes the set, and leaves what it could not do to the next start.
      EXPECT_EQ(run.stdout_bytes, whole.outcome.stdout_bytes);
      const Outcome next = started(entry.again, dir.path(), {}, file_system);
      ASSERT_EQ(next.status, (ExitStatus{0, 0})) << next.stderr_bytes;
      EXPECT_EQ(files_in(dir.path(), entry.files), whole.latest);
      EXPECT_EQ(names_but_a_lock_in(dir.path()), whole.names) << "something is left behind";
      return;
    }
    if (run.status == (ExitStatus{0, 0})) {
      EXPECT_FALSE(failure_must_be_reported(failed, entry.files)) << "a failure told as success";
      EXPECT_EQ(run.stdout_bytes, whole.outcome.stdout_bytes);
      EXPECT_EQ(files_in(dir.path(), entry.files), whole.latest);
      EXPECT_EQ(names_but_a_lock_in(dir.path()), whole.names);
      return;
    }
    EXPECT_TRUE(run.stderr_bytes.starts_with("kyn-list: ") &&
                run.stderr_bytes.find(reason) != std::string::npos &&
                names_the_file(run.stderr_bytes, failed, entry.files))
        << "the message: " << run.stderr_bytes;
    EXPECT_EQ(run.stdout_bytes, "") << "nothing printed for files not in place";
    if (!entry.finishes_a_set && !renamed_before(trace, n, entry.files)) {
      EXPECT_EQ(files_in(dir.path(), entry.files), whole.earlier);
      EXPECT_EQ(names_but_a_lock_in(dir.path()), whole.names) << "something is left behind";
      return;
    }
    // The new set is partly in place: the next start puts the rest there.
    const Outcome next = started(entry.again, dir.path(), {}, file_system);
    ASSERT_EQ(next.status, (ExitStatus{0, 0})) << next.stderr_bytes;
    EXPECT_EQ(files_in(dir.path(), entry.files), whole.latest);
    EXPECT_EQ(names_but_a_lock_in(dir.path()), whole.names) << "something is left behind";
  });
}

std::string name_of(const Case& c) {
  return std::string(c.entry->name) + "_on_" + c.file_system;
}

std::string name_of_case(const ::testing::TestParamInfo<Case>& info) {
  return name_of(info.param);
}

std::string name_of_failure(const ::testing::TestParamInfo<std::tuple<Case, int>>& info) {
  return name_of(std::get<0>(info.param)) +
         (std::get<1>(info.param) == ENOSPC ? "_ENOSPC" : "_EIO");
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const char* file_system : {"xfs", "vfat"})
    for (const EntryPoint& entry : kEntryPoints) all.push_back({&entry, file_system});
  return all;
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, EveryFileCall, ::testing::ValuesIn(cases()), name_of_case);
INSTANTIATE_TEST_SUITE_P(EndToEnd, EveryFileCallFailing,
                         ::testing::Combine(::testing::ValuesIn(cases()),
                                            ::testing::Values(ENOSPC, EIO)),
                         name_of_failure);

}  // namespace
}  // namespace kyn::e2e
