// One list for a whole host: an ordinary user (uid 65534) beside a list
// directory its keeper (root) owns with modes 0755 and 0644, named by
// [list] directory in the user's settings. The commands and the screens
// work, their result files land in the user's working directory and are
// those a run beside a list of one's own gives, and nothing in the list's
// directory changes, byte or time. The rows need root to run the program
// as another user and are skipped otherwise; the user runs a copy of the
// program it may reach.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/reachable_program.h"
#include "e2e/scratch_dir.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOrdinaryUser = 65534;
constexpr std::string_view kSetpriv = "/usr/bin/setpriv";
constexpr std::int64_t kTextTime = 1'700'000'000;

const std::vector<std::string> kResultFiles = {"KYN-DEPT.@", "KYN-DEPT.ALL", "KYN-DEPT.CC",
                                               "KYN-DEPT.LST", "KYN-DEPT.RND"};

// An entry the sample list does not hold, in department qrt.
constexpr std::string_view kNewEntry =
    "Zetterqvist Zebulon, Hjortronl\x84ra\r\n   zebulon.zetterqvist@qrt.kyn.example\r\n";

void set_time(const fs::path& path, std::int64_t seconds) {
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Every entry of a directory: its bytes, mode and modification time.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const fs::path& dir) {
  Snapshot files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    files[entry.path().filename()] =
        std::to_string(status.st_mode) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
        std::to_string(status.st_mtim.tv_nsec) + " " + kyn::testing::read_file(entry.path());
  }
  return files;
}

std::map<std::string, std::string> result_files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : kResultFiles)
    if (fs::exists(dir / name)) files[name] = kyn::testing::read_file(dir / name);
  return files;
}

class EndToEndSharedList : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running the program as another user needs root";
    if (!fs::exists(kSetpriv)) GTEST_SKIP() << "no setpriv here";
    if (!program_) program_.emplace();
    // The temporary directory is the test's alone; the user may enter it.
    fs::permissions(top_.path(), fs::perms(0755));
    fs::create_directory(list_dir_);
    fs::permissions(list_dir_, fs::perms(0755));
    for (const fs::path& dir : {home_, work_, home_ / ".config", home_ / ".config/kyn-list"}) {
      fs::create_directory(dir);
      ASSERT_EQ(::chown(dir.c_str(), kOrdinaryUser, kOrdinaryUser), 0) << dir;
    }
    const fs::path settings = home_ / ".config/kyn-list/kyn-list.toml";
    kyn::testing::write_file(settings, "[list]\ndirectory = \"" + list_dir_.string() + "\"\n");
    ASSERT_EQ(::chown(settings.c_str(), kOrdinaryUser, kOrdinaryUser), 0);
  }

  // The keeper's list: E-MAIL.KYN holding `text`, and a KYN-LIST.RND made
  // from `converted` before (stale) or after it (current).
  void keep_list(const std::string& text, const std::string& converted, bool current) {
    write_keepers_file("E-MAIL.KYN", text, kTextTime);
    write_keepers_file("KYN-LIST.RND", list_file_of(converted), kTextTime + (current ? 60 : -60));
    // What a run beside a list of one's own makes of the text list now.
    reference_.write("E-MAIL.KYN", text);
    reference_.write("KYN-LIST.RND", list_file_of(text));
  }

  void write_keepers_file(const std::string& name, const std::string& bytes,
                          std::int64_t time) const {
    kyn::testing::write_file(list_dir_ / name, bytes);
    fs::permissions(list_dir_ / name, fs::perms(0644));
    set_time(list_dir_ / name, time);
  }

  // setpriv's arguments that start the program as the user, with HOME and
  // the XDG directories in the user's temporary home.
  std::vector<std::string> as_user(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {"--reuid=65534",
                                        "--regid=65534",
                                        "--clear-groups",
                                        "--",
                                        "/usr/bin/env",
                                        "HOME=" + home_.string(),
                                        "XDG_CONFIG_HOME=" + (home_ / ".config").string(),
                                        "XDG_CACHE_HOME=" + (home_ / ".cache").string(),
                                        program_->path().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }

  PipedRun run_as_user(const std::vector<std::string>& arguments) const {
    return run_without_terminal(kSetpriv, work_, {}, kDefaultTimeout, as_user(arguments));
  }

  PipedRun run_beside_own_list(const std::vector<std::string>& arguments) const {
    return run_without_terminal(kyn_list_program(), reference_.path(), {}, kDefaultTimeout,
                                arguments);
  }

  // A query's answer with the list it is from named in its first line.
  std::string naming_the_list(const std::string& answer) const {
    const std::size_t end = answer.find('\n');
    return answer.substr(0, end) + " (in the list of " + list_dir_.string() + ")" +
           answer.substr(end);
  }

  // The user's own copies of lists.
  bool own_copy_made() const { return fs::exists(home_ / ".cache/kyn-list"); }

  // The commands, each run as the user and beside a list of one's own:
  // the same status, output and result files.
  void expect_every_command_as_beside_own_list() {
    const std::vector<std::vector<std::string>> commands = {
        {"--extract", "--format", "vcard", "qrt"},
        {"--extract", "--format", "lines", "qrt", "bx"},
        {"--census", "--format", "csv"},
        {"--query", "zebulon"},
        {"--query", "anna"},
        {"--check"},
    };
    for (const auto& arguments : commands) {
      SCOPED_TRACE(arguments.front() + " " + arguments.back());
      const PipedRun user = run_as_user(arguments);
      const PipedRun reference = run_beside_own_list(arguments);
      EXPECT_EQ(user.status, reference.status) << user.stderr_bytes;
      // The answer to a mail program says which list it is from.
      EXPECT_EQ(user.stdout_bytes, arguments.front() == "--query"
                                       ? naming_the_list(reference.stdout_bytes)
                                       : reference.stdout_bytes);
      EXPECT_EQ(user.stderr_bytes, reference.stderr_bytes);
      EXPECT_EQ(result_files_in(work_), result_files_in(reference_.path()));
    }
    EXPECT_FALSE(result_files_in(work_).empty());
  }

  std::optional<ReachableProgram> program_;  // the user's to run
  kyn::testing::TempDir top_;
  const fs::path list_dir_ = top_ / "kyn";
  const fs::path home_ = top_ / "home";
  const fs::path work_ = top_ / "work";
  ScratchDir reference_;
  const std::string sample_ = kyn::testing::read_file(sample_list_path());
};

TEST_F(EndToEndSharedList, a_current_list_there_is_read_in_place_by_every_command) {
  keep_list(sample_ + std::string(kNewEntry), sample_ + std::string(kNewEntry), true);
  const Snapshot before = snapshot(list_dir_);
  expect_every_command_as_beside_own_list();
  EXPECT_EQ(snapshot(list_dir_), before) << "the list's directory is as it was";
  EXPECT_FALSE(own_copy_made()) << "the list there is current";
}

TEST_F(EndToEndSharedList, a_stale_list_there_gives_the_hits_of_the_text_list_as_it_is_now) {
  keep_list(sample_ + std::string(kNewEntry), sample_, false);
  const Snapshot before = snapshot(list_dir_);
  expect_every_command_as_beside_own_list();
  const PipedRun query = run_as_user({"--query", "zebulon"});
  EXPECT_EQ(query.stdout_bytes,
            naming_the_list("1 entry holds zebulon\nzebulon.zetterqvist@qrt.kyn.example\t"
                            "Zetterqvist Zebulon\tHjortronl\u00e4ra\n"));
  EXPECT_EQ(snapshot(list_dir_), before) << "the list's directory is as it was";
  EXPECT_TRUE(own_copy_made());

  // The keeper changes the list again and converts it: the user reads the
  // new one in place.
  write_keepers_file("E-MAIL.KYN", sample_, kTextTime + 120);
  const PipedRun convert =
      run_without_terminal(kyn_list_program(), list_dir_, {}, kDefaultTimeout, {"--convert"});
  ASSERT_EQ(convert.status, (ExitStatus{0, 0})) << convert.stderr_bytes;
  EXPECT_EQ(run_as_user({"--query", "zebulon"}).status, (ExitStatus{1, 0}));
  EXPECT_EQ(kyn::testing::read_file(list_dir_ / "KYN-LIST.RND"), list_file_of(sample_));
}

// A list of `entries` entries, one in `qrt_every` in department qrt, the
// rest in bx.
std::string list_with_qrt_every(int entries, int qrt_every) {
  std::string text;
  for (int n = 1; n <= entries; ++n) {
    const char* code = n % qrt_every == 0 ? "qrt" : "bx";
    text += "Person " + std::to_string(n) + ", Department\r\n   person." + std::to_string(n) + "@" +
            code + ".kyn.example\r\n";
  }
  return text;
}

// The keeper puts a changed E-MAIL.KYN in place (written beside it and
// renamed, as a file others read is replaced) and converts it, again and
// again, while two runs of the user extract from it at once: each run's
// hits are those of one whole version of the list, never of a half-made
// KYN-LIST.RND. In the rounds whose E-MAIL.KYN keeps an old time the runs
// read the shared one while it is replaced; in the others they make their
// own copies at once.
TEST_F(EndToEndSharedList, runs_during_the_keepers_conversions_see_one_whole_list_or_the_other) {
  constexpr int kEntries = 100'000;
  const std::string versions[] = {list_with_qrt_every(kEntries, 10),
                                  list_with_qrt_every(kEntries, 25)};
  const std::string in_the_list = " hits in the list of " + list_dir_.string() + "\n";
  const std::string answers[] = {std::to_string(kEntries / 10) + in_the_list,
                                 std::to_string(kEntries / 25) + in_the_list};
  keep_list(versions[0], versions[0], true);
  std::atomic<bool> keeping{true};
  std::thread keeper([&] {
    for (int round = 1; round <= 8; ++round) {
      const fs::path beside = list_dir_ / ".E-MAIL.KYN.new";
      kyn::testing::write_file(beside, versions[round % 2]);
      fs::permissions(beside, fs::perms(0644));
      fs::rename(beside, list_dir_ / "E-MAIL.KYN");
      if (round % 4 < 2) set_time(list_dir_ / "E-MAIL.KYN", kTextTime);
      const PipedRun convert =
          run_without_terminal(kyn_list_program(), list_dir_, {}, kDefaultTimeout, {"--convert"});
      EXPECT_EQ(convert.status, (ExitStatus{0, 0})) << convert.stderr_bytes;
    }
    keeping = false;
  });
  std::mutex mutex;
  std::vector<PipedRun> runs;
  const auto user = [&] {
    while (keeping) {
      PipedRun run = run_as_user({"--extract", "qrt"});
      const std::lock_guard<std::mutex> lock(mutex);
      runs.push_back(std::move(run));
    }
  };
  std::thread first(user);
  std::thread second(user);
  keeper.join();
  first.join();
  second.join();
  ASSERT_GT(runs.size(), 2u);
  for (const PipedRun& run : runs) {
    EXPECT_EQ(run.status, (ExitStatus{0, 0})) << run.stderr_bytes;
    EXPECT_TRUE(run.stdout_bytes == answers[0] || run.stdout_bytes == answers[1])
        << run.stdout_bytes << run.stderr_bytes;
  }
  const fs::path copies = home_ / ".cache/kyn-list";
  if (fs::exists(copies)) {
    for (const auto& folder : fs::directory_iterator(copies))
      for (const auto& file : fs::directory_iterator(folder))
        EXPECT_TRUE(file.path().filename() == "KYN-LIST.RND" ||
                    file.path().filename() == "KYN-LIST.SRC")
            << file.path() << ": nothing else stays behind";
  }
}

TEST_F(EndToEndSharedList, the_screens_extract_and_count_into_the_working_directory) {
  keep_list(sample_ + std::string(kNewEntry), sample_, false);
  const Snapshot before = snapshot(list_dir_);
  ASSERT_EQ(run_beside_own_list({"--extract", "qrt"}).status, (ExitStatus{0, 0}));
  ASSERT_EQ(run_beside_own_list({"--census"}).status, (ExitStatus{0, 0}));

  SessionOptions options;
  PtySession session(std::string(kSetpriv), work_, options, as_user({}));
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("2");
  ASSERT_TRUE(session.wait_for_text_anywhere("(1-20)? ")) << session.screen_dump();
  session.type("1\r");
  ASSERT_TRUE(session.wait_for_text_anywhere("following @? ")) << session.screen_dump();
  session.type("qrt\r");
  ASSERT_TRUE(session.wait_for_text(24, 10, " [Esc] EXIT   ")) << session.screen_dump();
  EXPECT_TRUE(session.screen_contains("zebulon.zetterqvist@qrt.kyn.example"))
      << "the hits of the text list as it is now" << session.screen_dump();
  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("3");
  ASSERT_TRUE(session.wait_for_text(24, 10, " Department ")) << session.screen_dump();
  session.type(keys::kEsc);
  ASSERT_TRUE(session.wait_for_text_anywhere("Hit <Enter> after reading above message? "))
      << session.screen_dump();
  session.type(keys::kEnter);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();

  EXPECT_EQ(result_files_in(work_), result_files_in(reference_.path()));
  EXPECT_EQ(result_files_in(work_).size(), kResultFiles.size());
  EXPECT_EQ(snapshot(list_dir_), before) << "the list's directory is as it was";
}

}  // namespace
}  // namespace kyn::e2e
