// The files the commands leave in their directory: the files of one
// extraction or one census change as a set, whatever stops a run part way
// and however many runs work in the directory at once; the temporary
// files of runs that are gone are removed; the permissions a user gave the
// files stay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/file_calls_run.h"
#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "support/list_fixtures.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;
using kyn::testing::ended_process;

const std::vector<std::string> kExtractionFiles = {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"};
const std::vector<std::string> kCensusFiles = {"KYN-DEPT.@", "KYN-DEPT.ALL"};
const std::vector<std::string> kListFiles = {"E-MAIL.KYN", "KYN-LIST.RND"};

// The names of `groups` together, sorted: what a directory holds once a
// run is done, nothing hidden beside them.
std::vector<std::string> all_of(const std::vector<std::vector<std::string>>& groups) {
  std::vector<std::string> names;
  for (const auto& group : groups) names.insert(names.end(), group.begin(), group.end());
  std::sort(names.begin(), names.end());
  return names;
}

// Files of a directory by their names, each of which must be there.
using FileSet = std::map<std::string, std::string>;

FileSet files_in(const ScratchDir& dir, const std::vector<std::string>& names) {
  FileSet files;
  for (const std::string& name : names) files[name] = dir.read(name);
  return files;
}

// The files a command leaves in a directory of its own holding the sample list.
FileSet made_by(const std::vector<std::string>& arguments, const std::vector<std::string>& names) {
  ScratchDir dir;
  with_sample_list(dir);
  const PipedRun result = run_kyn_list(dir.path(), arguments);
  EXPECT_EQ(result.status, (ExitStatus{0, 0})) << result.stderr_bytes;
  return files_in(dir, names);
}

TEST(EndToEndResultFiles, a_set_a_kill_left_half_in_place_is_finished_by_the_next_run) {
  const FileSet earlier = made_by({"--extract", "bx"}, kExtractionFiles);
  const FileSet latest = made_by({"--extract", "qrt"}, kExtractionFiles);
  const struct {
    const char* name;
    std::string kill;
    std::size_t renamed;  // files of the set in place when the kill came
    bool next_run_is_the_screens;
  } cases[] = {
      {"before the first rename", "rename:1", 0, false},
      {"after the first rename", "rename:2", 1, false},
      {"after the second rename", "rename:3", 2, false},
      {"after the last rename", "unlink:1", 3, false},
      {"after the first rename, then the screens", "rename:2", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    with_sample_list(dir);
    for (const auto& [name, bytes] : earlier) dir.write(name, bytes);
    const PipedRun killed =
        run_with_file_calls(dir.path(), {"KYN_FILE_CALLS_KILL=" + c.kill}, {"--extract", "qrt"});
    ASSERT_EQ(killed.status, (ExitStatus{-1, SIGKILL})) << killed.stderr_bytes;
    for (std::size_t i = 0; i < kExtractionFiles.size(); ++i) {
      const std::string& name = kExtractionFiles[i];
      EXPECT_EQ(dir.read(name), (i < c.renamed ? latest : earlier).at(name))
          << name << ": the kill came elsewhere";
    }

    if (c.next_run_is_the_screens) {
      PtySession session(kyn_list_program(), dir.path());
      ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
      session.type("4");
      ASSERT_TRUE(session.wait_for_exit());
    } else {
      const PipedRun next = run_kyn_list(dir.path(), {"--census"});
      ASSERT_EQ(next.status, (ExitStatus{0, 0})) << next.stderr_bytes;
    }
    EXPECT_EQ(files_in(dir, kExtractionFiles), latest);
    EXPECT_EQ(names_in(dir.path()),
              all_of({kListFiles, kExtractionFiles,
                      c.next_run_is_the_screens ? std::vector<std::string>{} : kCensusFiles}));
  }
}

// Everything of the set is written and synced before the first rename:
// a write that fails, or a name that cannot be replaced, leaves all of the
// earlier set.
TEST(EndToEndResultFiles, a_set_that_cannot_be_put_in_place_whole_leaves_the_earlier_one) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const std::vector<std::string>& files;
    std::string setting;          // for the file-call library
    const char* directory_there;  // a directory in this file's place
    std::string message;
  } cases[] = {
      {"a full disk at the census report",
       {"--census"},
       kCensusFiles,
       "KYN_FILE_CALLS_FAIL=fsync:KYN-DEPT.ALL",
       nullptr,
       "kyn-list: cannot write KYN-DEPT.ALL: No space left on device\n"},
      {"a full disk at the last file of the extraction",
       {"--extract", "qrt"},
       kExtractionFiles,
       "KYN_FILE_CALLS_FAIL=fsync:KYN-DEPT.RND",
       nullptr,
       "kyn-list: cannot write KYN-DEPT.RND: No space left on device\n"},
      {"a full disk at the last file of an extraction for a mail program",
       {"--extract", "--format", "lines", "qrt"},
       kExtractionFiles,
       "KYN_FILE_CALLS_FAIL=fsync:KYN-DEPT.RND",
       nullptr,
       "kyn-list: cannot write KYN-DEPT.RND: No space left on device\n"},
      {"a directory in the place of the extraction's last file",
       {"--extract", "qrt"},
       kExtractionFiles,
       "",
       "KYN-DEPT.RND",
       "kyn-list: cannot replace KYN-DEPT.RND: Is a directory\n"},
      {"a directory in the place of the census report",
       {"--census"},
       kCensusFiles,
       "",
       "KYN-DEPT.ALL",
       "kyn-list: cannot replace KYN-DEPT.ALL: Is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    with_sample_list(dir);
    for (const std::string& name : c.files) {
      if (c.directory_there != nullptr && name == c.directory_there) {
        fs::create_directory(dir / name);
      } else {
        dir.write(name, "earlier " + name);
      }
    }
    const std::vector<std::string> before = names_in(dir.path());
    const PipedRun result = run_with_file_calls(
        dir.path(),
        c.setting.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.setting},
        c.arguments);
    EXPECT_EQ(result.status, (ExitStatus{1, 0}));
    EXPECT_EQ(result.stderr_bytes, c.message);
    EXPECT_EQ(result.stdout_bytes, "") << "nothing printed for files not in place";
    for (const std::string& name : c.files) {
      if (fs::is_regular_file(dir / name)) {
        EXPECT_EQ(dir.read(name), "earlier " + name) << name;
      }
    }
    EXPECT_EQ(names_in(dir.path()), before) << "nothing left behind";
  }
}

// Two extractions of different departments at once in one directory, their
// renames slowed so that they overlap: each time the three files are those
// of one of them.
TEST(EndToEndResultFiles, two_runs_at_once_leave_the_set_of_one_of_them) {
  const FileSet first = made_by({"--extract", "qrt"}, kExtractionFiles);
  const FileSet second = made_by({"--extract", "bx"}, kExtractionFiles);
  for (int round = 1; round <= 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ScratchDir dir;
    with_sample_list(dir);
    PipedRun runs[2];
    std::thread other([&] {
      runs[1] =
          run_with_file_calls(dir.path(), {"KYN_FILE_CALLS_DELAY=rename:20"}, {"--extract", "bx"});
    });
    runs[0] =
        run_with_file_calls(dir.path(), {"KYN_FILE_CALLS_DELAY=rename:20"}, {"--extract", "qrt"});
    other.join();
    for (const PipedRun& result : runs) EXPECT_EQ(result.status, (ExitStatus{0, 0}));
    const FileSet left = files_in(dir, kExtractionFiles);
    EXPECT_TRUE(left == first || left == second) << "the files of two extractions are mixed";
    EXPECT_EQ(names_in(dir.path()), all_of({kListFiles, kExtractionFiles}));
  }
}

// An extraction of "qrt" in `dir` that takes a second (or `rename_ms`)
// over each of its renames, started in the background; the constructor
// returns once the first rename is done, the destructor once the run has
// ended.
class RunAmongItsRenames {
 public:
  explicit RunAmongItsRenames(const ScratchDir& dir, int rename_ms = 1000) {
    const fs::path log = log_dir_ / "calls";
    thread_ = std::thread([this, &dir, log, rename_ms] {
      result_ = run_with_file_calls(dir.path(),
                                    {"KYN_FILE_CALLS_DELAY=rename:" + std::to_string(rename_ms),
                                     "KYN_FILE_CALLS_LOG=" + log.string()},
                                    {"--extract", "qrt"});
    });
    const auto renamed_one = [&] {
      for (const std::string& call : logged_calls(log))
        if (call.starts_with("rename ")) return true;
      return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
    while (!renamed_one() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~RunAmongItsRenames() {
    if (thread_.joinable()) thread_.join();
  }
  const PipedRun& ended() {
    thread_.join();
    return result_;
  }

 private:
  ScratchDir log_dir_;
  std::thread thread_;
  PipedRun result_;
};

const std::string kWaitingNotice =
    "kyn-list: waiting for another run in this directory to finish writing its files\n";

// A run that comes while another is among its renames waits its turn and
// says so after a moment; the files are then all of the later run.
TEST(EndToEndResultFiles, a_run_that_comes_among_anothers_renames_waits_its_turn_and_says_so) {
  const FileSet later = made_by({"--extract", "bx"}, kExtractionFiles);
  ScratchDir dir;
  with_sample_list(dir);
  RunAmongItsRenames first(dir);
  const PipedRun second = run_kyn_list(dir.path(), {"--extract", "bx"});
  const PipedRun& first_result = first.ended();
  EXPECT_EQ(first_result.status, (ExitStatus{0, 0})) << first_result.stderr_bytes;
  EXPECT_EQ(first_result.stderr_bytes, "");
  EXPECT_EQ(second.status, (ExitStatus{0, 0}));
  EXPECT_EQ(second.stderr_bytes, kWaitingNotice);
  EXPECT_EQ(files_in(dir, kExtractionFiles), later);
}

// The screens' browsing only reads: they come up while a live run puts a
// set in place. Their census, which reads the census files and writes
// them, waits for its turn, saying so on row 25, and then finds the set
// whole.
TEST(EndToEndResultFiles, screens_come_up_among_anothers_renames_and_their_census_waits) {
  const FileSet latest = made_by({"--extract", "qrt"}, kExtractionFiles);
  ScratchDir dir;
  with_sample_list(dir);
  RunAmongItsRenames first(dir, 2000);
  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("3");
  EXPECT_TRUE(session.wait_for_text(
      25, 1, " waiting for another KYN-LIST in this directory to finish writing its files"))
      << session.screen_dump();
  EXPECT_EQ(first.ended().status, (ExitStatus{0, 0}));
  EXPECT_EQ(files_in(dir, kExtractionFiles), latest);
  EXPECT_TRUE(session.wait_until([&] { return fs::exists(dir / "KYN-DEPT.ALL"); }))
      << session.screen_dump();
}

TEST(EndToEndResultFiles, every_command_removes_the_temporary_files_of_runs_that_are_gone) {
  const std::string abandoned = ".KYN-DEPT.CC." + std::to_string(ended_process()) + ".0.tmp";
  const std::string still_written = ".KYN-DEPT.RND." + std::to_string(::getpid()) + ".0.tmp";
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> made;
  } cases[] = {
      {{"--convert"}, {}},
      {{"--extract", "qrt"}, kExtractionFiles},
      {{"--census"}, kCensusFiles},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    ScratchDir dir;
    with_sample_list(dir);
    dir.write(abandoned, "half a file of a killed run");
    dir.write(still_written, "a file a live run is writing");
    const int held = ::open((dir / still_written).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0) << "as the live run holds it";
    const PipedRun result = run_kyn_list(dir.path(), c.arguments);
    ::close(held);
    EXPECT_EQ(result.status, (ExitStatus{0, 0})) << result.stderr_bytes;
    EXPECT_EQ(names_in(dir.path()), all_of({kListFiles, c.made, {still_written}}));
  }
}

// A run in another PID namespace (a container; another host sharing the
// directory) is at work on its census files, its number there one that no
// process has here. A command started here meanwhile must not take its
// temporary files for those of a run that is gone.
TEST(EndToEndResultFiles, temporary_files_of_a_live_run_in_another_pid_namespace_stay) {
  if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare"))
    GTEST_SKIP() << "only root may start a run in a PID namespace of its own";
  ScratchDir dir;
  with_sample_list(dir);
  const pid_t dead_here = ended_process();
  // A temporary file of the census made by that process, whatever its number.
  const std::string made_by = ".KYN-DEPT.@." + std::to_string(dead_here) + ".";
  const auto begun = [&] {
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with(made_by)) return true;
    return false;
  };
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  // The shell's next child there takes the number after the last one given.
  const std::string script =
      "echo $(($0 - 1)) > /proc/sys/kernel/ns_last_pid || exit 9; env \"$@\"; exit $?";
  const std::vector<std::string> in_namespace = {
      "--pid",
      "--fork",
      "--mount-proc",
      "sh",
      "-c",
      script,
      std::to_string(dead_here),
      std::string("LD_PRELOAD=") + KYN_FILE_CALLS_LIBRARY,
      "ASAN_OPTIONS=" + std::string(asan_options ? asan_options : "") + ":verify_asan_link_order=0",
      "KYN_FILE_CALLS_DELAY=fsync:1000",
      kyn_list_program().string(),
      "--census"};
  PipedRun elsewhere;
  std::thread run_elsewhere([&] {
    elsewhere = run_without_terminal("/usr/bin/unshare", dir.path(), {}, std::chrono::seconds(60),
                                     in_namespace);
  });
  const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  while (!begun() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(begun()) << "the run elsewhere never began its census";
  const PipedRun here = run_kyn_list(dir.path(), {"--query", "sven"});
  EXPECT_EQ(here.status, (ExitStatus{0, 0})) << here.stderr_bytes;
  run_elsewhere.join();
  EXPECT_EQ(elsewhere.status, (ExitStatus{0, 0})) << elsewhere.stderr_bytes;
  EXPECT_EQ(names_in(dir.path()), all_of({kListFiles, kCensusFiles}));
}

mode_t permissions_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(EndToEndResultFiles, files_a_user_kept_private_stay_private) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<const char*> files;
  } cases[] = {
      {{"--convert"}, {"KYN-LIST.RND"}},
      {{"--extract", "qrt"}, {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"}},
      {{"--census"}, {"KYN-DEPT.@", "KYN-DEPT.ALL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    ScratchDir dir;
    with_sample_list(dir);
    for (const char* name : c.files) {
      if (!fs::exists(dir / name)) dir.write(name, "earlier");
      fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write);
    }
    const PipedRun result = run_kyn_list(dir.path(), c.arguments);
    ASSERT_EQ(result.status, (ExitStatus{0, 0})) << result.stderr_bytes;
    for (const char* name : c.files) {
      EXPECT_NE(dir.read(name), "earlier") << name;
      EXPECT_EQ(permissions_of(dir / name), 0600u) << name;
    }
  }
}

}  // namespace
}  // namespace kyn::e2e
