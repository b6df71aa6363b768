// Files written whole or not at all: the earlier file stays until the new
// one is complete, a write that fails leaves it as it was, no temporary
// file is left behind either way, the new file keeps the earlier one's
// permissions and group, and a live run's temporary file is never taken
// for a dead one's.
#include "records/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "support/file_size_limit.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

class ReplacementFileTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

TEST_F(ReplacementFileTest, earlier_file_stays_until_commit_then_the_new_one_stands_alone) {
  write_file("KYN-DEPT.CC", "earlier text, longer than the new one");
  ReplacementFile file("KYN-DEPT.CC");
  file.write("new ");
  file.write(std::string(300'000, 'x'));  // more than is held back before writing
  file.write("end");
  EXPECT_EQ(read_file("KYN-DEPT.CC"), "earlier text, longer than the new one");
  file.commit();
  EXPECT_EQ(read_file("KYN-DEPT.CC"), "new " + std::string(300'000, 'x') + "end");
  EXPECT_EQ(directory_entries(), (std::set<std::string>{"KYN-DEPT.CC"}));
}

TEST_F(ReplacementFileTest, without_commit_nothing_changes_and_nothing_is_left) {
  write_file("KYN-DEPT.LST", "kept");
  {
    ReplacementFile file("KYN-DEPT.LST");
    file.write("dropped");
  }
  {
    ReplacementFile never_committed("KYN-DEPT.ALL");
    never_committed.write("dropped too");
  }
  EXPECT_EQ(read_file("KYN-DEPT.LST"), "kept");
  EXPECT_EQ(directory_entries(), (std::set<std::string>{"KYN-DEPT.LST"}));
}

TEST_F(ReplacementFileTest, names_are_matched_without_regard_to_case_and_new_ones_are_capitals) {
  write_file("kyn-dept.cc", "old");
  ReplacementFile existing("KYN-DEPT.CC");
  existing.write("new");
  existing.commit();
  ReplacementFile fresh("kyn-dept.all");
  fresh.write("report");
  fresh.commit();
  EXPECT_EQ(read_file("kyn-dept.cc"), "new");
  EXPECT_EQ(read_file("KYN-DEPT.ALL"), "report");
  EXPECT_EQ(directory_entries(), (std::set<std::string>{"KYN-DEPT.ALL", "kyn-dept.cc"}));
}

TEST_F(ReplacementFileTest, failed_write_names_the_file_and_leaves_the_earlier_one) {
  write_file("KYN-DEPT.RND", "earlier records");
  FileSizeLimit limit(1000);  // as a full disk
  try {
    ReplacementFile file("KYN-DEPT.RND");
    file.write(std::string(5000, 'r'));
    file.commit();
    FAIL() << "a write past the limit succeeded";
  } catch (const std::system_error& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("cannot write KYN-DEPT.RND"), std::string::npos) << what;
    EXPECT_EQ(error.code(), std::make_error_code(std::errc::file_too_large)) << what;
  }
  EXPECT_EQ(read_file("KYN-DEPT.RND"), "earlier records");
  EXPECT_EQ(directory_entries(), (std::set<std::string>{"KYN-DEPT.RND"}));
}

mode_t permissions_of(const char* name) {
  struct stat status {};
  EXPECT_EQ(::lstat(name, &status), 0) << name;
  return status.st_mode & 07777;
}

// A file the user kept private stays private; only a new file takes the
// permissions the umask gives.
TEST_F(ReplacementFileTest, replacement_keeps_the_permissions_of_the_file_it_replaces) {
  struct Case {
    const char* name;
    std::optional<mode_t> earlier;  // nothing: no file yet
    mode_t replacement;
  };
  const std::vector<Case> cases = {
      {"kept to its owner", 0600, 0600},
      {"readable by its group", 0640, 0640},
      {"read-only", 0444, 0444},
      {"open to all", 0666, 0666},
      {"a new file, under the umask", std::nullopt, 0640},
  };
  const mode_t previous_umask = ::umask(027);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("KYN-DEPT.CC");
    if (c.earlier) {
      write_file("KYN-DEPT.CC", "earlier");
      ::chmod("KYN-DEPT.CC", *c.earlier);
    }
    ReplacementFile file("KYN-DEPT.CC");
    file.write("new");
    file.commit();
    EXPECT_EQ(read_file("KYN-DEPT.CC"), "new");
    EXPECT_EQ(permissions_of("KYN-DEPT.CC"), c.replacement);
  }
  ::umask(previous_umask);
}

// A group the process may give: any for root, else one of its own other
// than the one its files get.
std::optional<gid_t> another_group() {
  if (::geteuid() == 0) return ::getegid() + 1;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(
      std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  for (const gid_t group : groups)
    if (group != ::getegid()) return group;
  return std::nullopt;
}

TEST_F(ReplacementFileTest, replacement_keeps_the_group_of_the_file_it_replaces) {
  const std::optional<gid_t> group = another_group();
  if (!group) GTEST_SKIP() << "the process has no second group to give a file";
  write_file("KYN-DEPT.LST", "earlier");
  ASSERT_EQ(::chown("KYN-DEPT.LST", static_cast<uid_t>(-1), *group), 0);
  ::chmod("KYN-DEPT.LST", 0640);
  ReplacementFile file("KYN-DEPT.LST");
  file.write("new");
  file.commit();
  struct stat status {};
  ASSERT_EQ(::stat("KYN-DEPT.LST", &status), 0);
  EXPECT_EQ(status.st_gid, *group);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A process holding the lock of the file `name` until it is killed, as a
// live run holds its temporary file's: one on another host, or in another
// PID namespace, whose number in the name means nothing here.
class LiveRunElsewhere {
 public:
  explicit LiveRunElsewhere(const std::string& name) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    child_ = ::fork();
    if (child_ == 0) {
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "x", 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~LiveRunElsewhere() {
    ::kill(child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  LiveRunElsewhere(const LiveRunElsewhere&) = delete;
  LiveRunElsewhere& operator=(const LiveRunElsewhere&) = delete;

 private:
  pid_t child_ = -1;
};

// Whether a run lives is told by the lock on its temporary file, not by
// the number in its name: a file no one holds goes whatever number it
// bears, one held stays whatever number it bears.
TEST_F(ReplacementFileTest, abandoned_temporary_files_go_at_the_next_start_and_nothing_else) {
  const std::string dead = std::to_string(ended_process());
  const std::string alive = std::to_string(::getpid());
  const std::string held = ".KYN-DEPT.CC." + dead + ".0.tmp";  // a run elsewhere, still working
  const std::set<std::string> kept = {
      held,
      ".KYN-DEPT.CC." + dead + ".tmp",  // not a name of ours
      ".notes." + dead + ".x.tmp",
      "KYN-DEPT.CC." + dead + ".0.tmp",  // not hidden
      "E-MAIL.KYN",
  };
  for (const std::string& name : kept) write_file(name, "kept");
  const LiveRunElsewhere live_run(held);
  write_file(".KYN-LIST.RND." + dead + ".0.tmp", "half a list");
  write_file(".kyn-dept.@." + dead + ".12.tmp", "half a census");
  write_file(".KYN-DEPT.LST." + alive + ".0.tmp", "of a run gone whose number came again");
  std::filesystem::create_directory(".KYN-DEPT.ALL." + dead + ".0.tmp");
  remove_abandoned_replacements();
  std::set<std::string> expected = kept;
  expected.insert(".KYN-DEPT.ALL." + dead + ".0.tmp");
  EXPECT_EQ(directory_entries(), expected);
}

// While it is written, and after, until it is renamed, a temporary file is
// held: no other run takes it for one that is gone.
TEST_F(ReplacementFileTest, temporary_file_of_this_run_is_held_until_it_is_in_place) {
  ReplacementFile file("KYN-DEPT.CC");
  file.write("new");
  remove_abandoned_replacements();
  EXPECT_TRUE(std::filesystem::exists(file.temporary_path())) << "while it is written";
  file.write_out();
  remove_abandoned_replacements();
  EXPECT_TRUE(std::filesystem::exists(file.temporary_path())) << "once closed, before its rename";
  file.put_in_place();
  EXPECT_EQ(read_file("KYN-DEPT.CC"), "new");
}

// Only a name this program gives a temporary file of that very file: a
// journal may rename nothing else.
TEST(TemporaryNameTest, only_the_names_of_the_files_own_temporary_files_are_taken) {
  const struct {
    const char* temporary;
    const char* file;
    bool taken;
  } cases[] = {
      {".KYN-DEPT.CC.123.456789012.tmp", "KYN-DEPT.CC", true},
      {".KYN-DEPT.CC.1.0.tmp", "KYN-DEPT.CC", true},
      {".KYN-DEPT.CC.1.0.tmp", "KYN-DEPT.C", false},
      {".KYN-DEPT.CC.1.0.tmp", "KYN-DEPT.LST", false},
      {".kyn-dept.cc.1.0.tmp", "KYN-DEPT.CC", false},
      {"KYN-DEPT.CC.1.0.tmp", "KYN-DEPT.CC", false},
      {".KYN-DEPT.CC.1.tmp", "KYN-DEPT.CC", false},
      {".KYN-DEPT.CC..0.tmp", "KYN-DEPT.CC", false},
      {".KYN-DEPT.CC.1..tmp", "KYN-DEPT.CC", false},
      {".KYN-DEPT.CC.1.x.tmp", "KYN-DEPT.CC", false},
      {".KYN-DEPT.CC.1.1234567890.tmp", "KYN-DEPT.CC", false},
      {".KYN-DEPT.CC.1.0.tmpx", "KYN-DEPT.CC", false},
      {".KYN-DEPT.CC.tmp", "KYN-DEPT.CC", false},
      {".tmp", "", false},
      {"", "KYN-DEPT.CC", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_temporary_name_of(c.temporary, c.file), c.taken)
        << c.temporary << " of " << c.file;
}

// A link in the file's place is replaced, never followed: the new file is
// this run's own, with the permissions the umask gives, and what the link
// points to, kept private by another group, stays as it was.
TEST_F(ReplacementFileTest, link_in_the_files_place_is_replaced_and_its_target_left_alone) {
  write_file("private", "another group's");
  ::chmod("private", 0600);
  const std::optional<gid_t> group = another_group();
  if (group) {
    ASSERT_EQ(::chown("private", static_cast<uid_t>(-1), *group), 0);
  }
  std::filesystem::create_symlink("private", "KYN-DEPT.CC");
  const mode_t previous_umask = ::umask(022);
  ReplacementFile file("KYN-DEPT.CC");
  file.write("new");
  file.commit();
  ::umask(previous_umask);
  struct stat status {};
  ASSERT_EQ(::lstat("KYN-DEPT.CC", &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(status.st_gid, ::getegid());
  EXPECT_EQ(read_file("KYN-DEPT.CC"), "new");
  ASSERT_EQ(::lstat("private", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  if (group) {
    EXPECT_EQ(status.st_gid, *group);
  }
  EXPECT_EQ(read_file("private"), "another group's");
}

}  // namespace
}  // namespace kyn::testing
