// A directory several users share, as a sticky directory open to all
// (mode 1777): files a user plants there, a set another user's run left
// half done, and a lock file another user made private. The program runs
// as an ordinary user (uid 65534, dropped to from root with setpriv) among
// files of another (uid 65533), from a copy they may reach; without root
// these tests are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/reachable_program.h"
#include "e2e/scratch_dir.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kUser = 65534;     // who runs the program
constexpr uid_t kAnother = 65533;  // who else has files there
const fs::path kSetpriv = "/usr/bin/setpriv";
const std::string kJournal = ".KYN-SET.JNL";
const std::vector<std::string> kExtractionFiles = {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"};

const std::string kRefused = "kyn-list: .KYN-SET.JNL refused, nothing renamed: ";

class SharedDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run the program as other users";
    if (!fs::exists(kSetpriv)) GTEST_SKIP() << "no setpriv";
    if (!program_) program_.emplace();
    fs::permissions(top_.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directory(shared_);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
    sample_ = kyn::testing::read_file(sample_list_path());
  }

  // A file of `owner` in the shared directory, readable by all.
  void plant(const std::string& name, std::string_view bytes, uid_t owner,
             mode_t mode = 0644) const {
    kyn::testing::write_file(shared_ / name, bytes);
    ASSERT_EQ(::chown((shared_ / name).c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod((shared_ / name).c_str(), mode), 0);
  }
  void list_files_of(uid_t owner) const {
    plant("E-MAIL.KYN", sample_, owner);
    plant("KYN-LIST.RND", list_file_of(sample_), owner);
  }
  std::string read(const std::string& name) const {
    return kyn::testing::read_file(shared_ / name);
  }

  std::vector<std::string> setpriv_arguments(uid_t uid,
                                             const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {"--reuid=" + std::to_string(uid),
                                        "--regid=" + std::to_string(uid), "--clear-groups", "--",
                                        program_->path().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }
  PipedRun run_as(uid_t uid, const std::vector<std::string>& arguments) const {
    return run_without_terminal(kSetpriv, shared_, {}, kDefaultTimeout,
                                setpriv_arguments(uid, arguments));
  }

  // What `arguments` print and end with in a directory of root's own.
  PipedRun reference(const std::vector<std::string>& arguments) const {
    ScratchDir dir;
    dir.write("E-MAIL.KYN", sample_);
    dir.write("KYN-LIST.RND", list_file_of(sample_));
    return run_without_terminal(kyn_list_program(), dir.path(), {}, kDefaultTimeout, arguments);
  }

  std::optional<ReachableProgram> program_;  // the users' to run
  kyn::testing::TempDir top_;
  fs::path shared_ = top_ / "shared";
  std::string sample_;
};

// `answer`, a query's, with `message` (a line as stderr would have it) in
// brackets at the end of its first line, where a mail program shows it.
std::string in_the_first_line(const std::string& answer, const std::string& message) {
  const std::size_t end = answer.find('\n');
  return answer.substr(0, end) + " (" +
         message.substr(std::string("kyn-list: ").size(), message.size() - 11) + ")" +
         answer.substr(end);
}

std::string journal_of(const std::vector<std::string>& names) {
  std::string bytes = std::string("KYN-LIST files put in place together") + '\0';
  for (const std::string& name : names) bytes += name + '\0';
  return bytes + "end" + '\0';
}

// Another user plants a journal: the user's next command must not let it
// rename the user's files, which that user may not remove. A journal of
// the user's own that is no set's goes.
TEST_F(SharedDirectory, a_planted_journal_renames_nothing_and_is_named) {
  const std::string planted =
      ".KYN-DEPT.CC." + std::to_string(kyn::testing::ended_process()) + ".0.tmp";
  const struct {
    const char* name;
    std::string journal;
    uid_t planted_by;
    std::string why;
  } cases[] = {
      {"a result file over the text list", journal_of({"KYN-DEPT.CC", "E-MAIL.KYN"}), kAnother,
       "it names KYN-DEPT.CC, no temporary file of E-MAIL.KYN\n"},
      {"another user's file over a result file", journal_of({planted, "KYN-DEPT.CC"}), kAnother,
       "it is of user 65533, neither the owner of KYN-DEPT.CC nor this run's user\n"},
      {"the user's own, a result file over the text list",
       journal_of({"KYN-DEPT.CC", "E-MAIL.KYN"}), kUser,
       "it names KYN-DEPT.CC, no temporary file of E-MAIL.KYN; it is removed\n"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"--departments", "--query"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + command);
      fs::remove_all(shared_);
      SetUp();
      list_files_of(kUser);
      plant("KYN-DEPT.CC", "the user's addresses", kUser);
      plant(planted, "planted addresses", kAnother);
      plant(kJournal, c.journal, c.planted_by);
      const std::vector<std::string> arguments = command == std::string("--query")
                                                     ? std::vector<std::string>{command, "sven"}
                                                     : std::vector<std::string>{command};
      const PipedRun result = run_as(kUser, arguments);
      const PipedRun expected = reference(arguments);
      EXPECT_EQ(result.status, expected.status) << result.stderr_bytes;
      if (command == std::string("--query")) {
        EXPECT_EQ(result.stdout_bytes, in_the_first_line(expected.stdout_bytes, kRefused + c.why));
        EXPECT_EQ(result.stderr_bytes, "") << "a mail program paints stderr over its screen";
      } else {
        EXPECT_EQ(result.stdout_bytes, expected.stdout_bytes);
        EXPECT_EQ(result.stderr_bytes, kRefused + c.why);
      }
      EXPECT_EQ(read("E-MAIL.KYN"), sample_);
      EXPECT_EQ(read("KYN-DEPT.CC"), "the user's addresses");
      EXPECT_EQ(read(planted), "planted addresses");
      EXPECT_EQ(fs::exists(shared_ / kJournal), c.planted_by != kUser);
    }
  }
}

// A journal is small: a huge file of its name is refused unread, at once.
TEST_F(SharedDirectory, a_huge_journal_is_refused_unread) {
  list_files_of(kUser);
  plant(kJournal, "", kUser);
  fs::resize_file(shared_ / kJournal, std::uintmax_t{512} << 20);
  const PipedRun result = run_as(kUser, {"--query", "sven"});
  EXPECT_EQ(result.status, (ExitStatus{0, 0})) << result.stderr_bytes;
  EXPECT_EQ(result.stdout_bytes,
            in_the_first_line(
                reference({"--query", "sven"}).stdout_bytes,
                kRefused + "it is larger than 4096 bytes, as no journal is; it is removed\n"));
  EXPECT_EQ(result.stderr_bytes, "");
  EXPECT_FALSE(fs::exists(shared_ / kJournal));
}

// Another user's run was killed among its renames: the first of its three
// files is new, the other two wait under their temporary names beside its
// journal. What that user's files hold now is what the readers answer from.
class HalfDoneSetOfAnotherUser : public SharedDirectory {
 protected:
  void SetUp() override {
    SharedDirectory::SetUp();
    if (IsSkipped()) return;
    list_files_of(kAnother);
    const std::string dead = std::to_string(kyn::testing::ended_process());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kExtractionFiles.size(); ++i) {
      const std::string& file = kExtractionFiles[i];
      const std::string temporary = "." + file + "." + dead + ".0.tmp";
      plant(i == 0 ? file : temporary, "new " + file, kAnother);
      if (i > 0) plant(file, "earlier " + file, kAnother);
      names.push_back(temporary);
      names.push_back(file);
    }
    plant(kJournal, journal_of(names), kAnother);
  }
};

const std::vector<std::vector<std::string>> kReaders = {
    {"--query", "sven"}, {"--check"}, {"--departments"}};

// The commands that only read, and the screens.
TEST_F(HalfDoneSetOfAnotherUser, readers_answer_from_the_files_as_they_are) {
  for (const auto& arguments : kReaders) {
    SCOPED_TRACE(arguments.front());
    const PipedRun result = run_as(kUser, arguments);
    const PipedRun expected = reference(arguments);
    EXPECT_EQ(result.status, expected.status) << result.stderr_bytes;
    EXPECT_EQ(result.stdout_bytes, expected.stdout_bytes);
    EXPECT_EQ(result.stderr_bytes, expected.stderr_bytes);
    EXPECT_EQ(read("KYN-DEPT.LST"), "earlier KYN-DEPT.LST") << "the set is its owner's to finish";
  }
  // The screens come up and browse, as readers do.
  {
    PtySession session(kSetpriv, shared_, {}, setpriv_arguments(kUser, {}));
    ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
    session.type("4");
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
  }
  // Its owner's next command finishes it.
  const PipedRun owner = run_as(kAnother, {"--census"});
  EXPECT_EQ(owner.status, (ExitStatus{0, 0})) << owner.stderr_bytes;
  for (const std::string& file : kExtractionFiles) EXPECT_EQ(read(file), "new " + file);
  EXPECT_FALSE(fs::exists(shared_ / kJournal));
}

// Readers never wait: while another run holds the directory (and, as an
// earlier version took it, the lock file), they answer at once.
TEST_F(HalfDoneSetOfAnotherUser, readers_never_wait_for_another_runs_turn) {
  plant(".KYN-SET.LCK", "", 0, 0666);
  const int directory = ::open(shared_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int lock_file = ::open((shared_ / ".KYN-SET.LCK").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(directory, LOCK_EX), 0);
  ASSERT_EQ(::flock(lock_file, LOCK_EX), 0);
  for (const auto& arguments : kReaders) {
    SCOPED_TRACE(arguments.front());
    const PipedRun result = run_as(kUser, arguments);
    const PipedRun expected = reference(arguments);
    EXPECT_EQ(result.status, expected.status) << result.stderr_bytes;
    EXPECT_EQ(result.stderr_bytes, expected.stderr_bytes) << "no wait, nor word of one";
  }
  ::close(lock_file);
  ::close(directory);
}

// A lock file another user made under umask 077 (as an earlier version
// left it) stops no writer of another user; runs of different users still
// take turns.
TEST_F(SharedDirectory, a_lock_file_another_user_made_private_stops_no_one) {
  list_files_of(kUser);
  plant(".KYN-SET.LCK", "", kAnother, 0600);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--extract", "qrt"}, std::vector<std::string>{"--census"}}) {
    SCOPED_TRACE(arguments.front());
    const PipedRun result = run_as(kUser, arguments);
    EXPECT_EQ(result.status, (ExitStatus{0, 0})) << result.stderr_bytes;
    EXPECT_EQ(result.stderr_bytes, "");
  }
  for (const char* made : {"KYN-DEPT.CC", "KYN-DEPT.ALL"}) {
    struct stat status {};
    ASSERT_EQ(::stat((shared_ / made).c_str(), &status), 0) << made;
    EXPECT_EQ(status.st_uid, kUser) << made;
  }

  // Another user's run holds the directory's turn for a while: this user's
  // writer waits for it, and says so.
  const int directory = ::open(shared_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(directory, LOCK_EX), 0);
  std::thread other_run([directory] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::close(directory);
  });
  const PipedRun waited = run_as(kUser, {"--census"});
  other_run.join();
  EXPECT_EQ(waited.status, (ExitStatus{0, 0})) << waited.stderr_bytes;
  EXPECT_EQ(waited.stderr_bytes,
            "kyn-list: waiting for another run in this directory to finish writing its files\n");
}

}  // namespace
}  // namespace kyn::e2e
