// Files put in place as a set: all of them or none, whatever fails before
// the first rename; a set a killed run left half in place is finished by
// the next start, and a journal that could not be one is refused; runs
// take turns, a wait told about after a moment and ended by the holder's
// death.
#include "records/file_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "records/directory_lock.h"
#include "records/set_journal.h"
#include "support/file_size_limit.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kNames = {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"};
const std::set<std::string> kOnlyTheSet(kNames.begin(), kNames.end());
// The files any set may put in place: those above and two more.
constexpr std::string_view kSetFiles[] = {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND",
                                          "KYN-DEPT.@", "KYN-DEPT.ALL"};

class ReplacementSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& name : kNames) write_file(name, "earlier " + name);
  }
  void expect_earlier_set() const {
    for (const std::string& name : kNames) EXPECT_EQ(read_file(name), "earlier " + name) << name;
  }
  void expect_new_set() const {
    for (const std::string& name : kNames) EXPECT_EQ(read_file(name), "new " + name) << name;
  }

  ScopedTempDir dir_;
};

TEST_F(ReplacementSetTest, commit_puts_every_file_in_place_and_leaves_nothing_else) {
  {
    ReplacementSet set(kSetFiles);
    for (const std::string& name : kNames) set.add(name).write("new " + name);
    expect_earlier_set();
    set.commit();
  }
  expect_new_set();
  EXPECT_EQ(directory_entries(), kOnlyTheSet);
}

TEST_F(ReplacementSetTest, set_never_committed_changes_nothing) {
  {
    ReplacementSet set(kSetFiles);
    for (const std::string& name : kNames) set.add(name).write("new " + name);
  }
  expect_earlier_set();
  EXPECT_EQ(directory_entries(), kOnlyTheSet);
}

// The last file fails after the others were written and synced: none of
// them may be in place.
TEST_F(ReplacementSetTest, failure_at_the_last_file_leaves_every_earlier_file) {
  struct Case {
    const char* name;
    void (*make_it_fail)();
    std::size_t last_file_bytes;
    std::string message;
    std::errc reason;
  };
  const std::vector<Case> cases = {
      {"a full disk", [] {}, 5000, "cannot write KYN-DEPT.RND", std::errc::file_too_large},
      {"a directory in its place",
       [] {
         fs::remove("KYN-DEPT.RND");
         fs::create_directory("KYN-DEPT.RND");
       },
       10, "cannot replace KYN-DEPT.RND", std::errc::is_a_directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir inner;
    SetUp();
    c.make_it_fail();
    const std::set<std::string> before = directory_entries();
    try {
      const FileSizeLimit full_disk(1000);
      ReplacementSet set(kSetFiles);
      set.add("KYN-DEPT.CC").write("new KYN-DEPT.CC");
      set.add("KYN-DEPT.LST").write("new KYN-DEPT.LST");
      set.add("KYN-DEPT.RND").write(std::string(c.last_file_bytes, 'r'));
      set.commit();
      ADD_FAILURE() << "the set was put in place";
    } catch (const std::system_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
      EXPECT_EQ(error.code(), std::make_error_code(c.reason)) << error.what();
    }
    EXPECT_EQ(read_file("KYN-DEPT.CC"), "earlier KYN-DEPT.CC");
    EXPECT_EQ(read_file("KYN-DEPT.LST"), "earlier KYN-DEPT.LST");
    EXPECT_EQ(directory_entries(), before);
  }
}

// What a run killed among its renames leaves: the journal, the temporary
// files not yet renamed, the files already renamed. The next start puts
// the rest in place before anything reads them.
TEST_F(ReplacementSetTest, next_start_finishes_the_set_a_killed_run_left_half_in_place) {
  const std::string dead = std::to_string(ended_process());
  std::vector<PendingRename> renames;
  for (const std::string& name : kNames)
    renames.push_back({"." + name + "." + dead + ".0.tmp", name});
  for (std::size_t renamed = 0; renamed <= renames.size(); ++renamed) {
    SCOPED_TRACE(std::to_string(renamed) + " renamed before the kill");
    ScopedTempDir inner;
    SetUp();
    write_set_journal(".KYN-SET.JNL", renames);
    for (std::size_t i = 0; i < renames.size(); ++i)
      write_file(i < renamed ? renames[i].file : renames[i].temporary, "new " + renames[i].file);
    finish_interrupted_replacements(kSetFiles);
    expect_new_set();
    EXPECT_EQ(directory_entries(), kOnlyTheSet);
  }
}

// A power cut may undo a journal's removal once its renames are on the
// disk: the journal comes back naming temporary files that were renamed
// and are gone. A later run under the same process number (numbers come
// again after a restart), killed with its files half written, must not
// have given them those names, or the journal would put them in place.
TEST_F(ReplacementSetTest, journal_brought_back_after_its_renames_puts_no_later_runs_file_in_place) {
  const pid_t later_run = ::fork();
  if (later_run == 0) {
    ReplacementSet set(kSetFiles);
    for (const std::string& name : kNames) set.add(name).write("half of new " + name);
    ::_exit(0);  // as if killed: nothing is removed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(later_run, &status, 0), later_run);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The names a set of that process number's was first given.
  std::vector<PendingRename> renames;
  for (const std::string& name : kNames)
    renames.push_back({"." + name + "." + std::to_string(later_run) + ".0.tmp", name});
  write_set_journal(".KYN-SET.JNL", renames);
  finish_interrupted_replacements(kSetFiles);
  expect_earlier_set();
  EXPECT_EQ(directory_entries(), kOnlyTheSet) << "the journal and the killed run's files go";
}

// The journal a run dead since would have left for the set, its temporary
// files complete beside the earlier files.
std::vector<PendingRename> journal_of_a_dead_run() {
  const std::string dead = std::to_string(ended_process());
  std::vector<PendingRename> renames;
  for (const std::string& name : kNames)
    renames.push_back({"." + name + "." + dead + ".0.tmp", name});
  for (const PendingRename& rename : renames) write_file(rename.temporary, "new " + rename.file);
  return renames;
}

void expect_refused(const std::optional<std::string>& notice, std::string_view why) {
  ASSERT_TRUE(notice.has_value()) << "no word of the journal refused";
  EXPECT_TRUE(notice->starts_with(".KYN-SET.JNL refused, nothing renamed: ")) << *notice;
  EXPECT_NE(notice->find(why), std::string::npos) << *notice;
}

// A run killed while writing its journal had renamed nothing: wherever the
// journal is cut, the earlier set stands, the journal is refused and goes,
// and the temporary files go as any of a run that is gone.
TEST_F(ReplacementSetTest, journal_cut_at_any_byte_renames_nothing) {
  const std::vector<PendingRename> renames = journal_of_a_dead_run();
  write_set_journal(".KYN-SET.JNL", renames);
  const std::string whole = read_file(".KYN-SET.JNL");
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    ScopedTempDir inner;
    SetUp();
    journal_of_a_dead_run();
    write_file(".KYN-SET.JNL", whole.substr(0, cut));
    expect_refused(finish_interrupted_replacements(kSetFiles), "cut short");
    expect_earlier_set();
    EXPECT_EQ(directory_entries(), kOnlyTheSet);
  }
}

// The journal may only put a set's own temporary file in place of that
// file; anything else in it, and anything not of its form, renames nothing,
// whether the start is one that writes or one that only reads.
TEST_F(ReplacementSetTest, journal_naming_anything_else_renames_nothing) {
  const std::string dead = std::to_string(ended_process());
  const std::string cc_temporary = ".KYN-DEPT.CC." + dead + ".0.tmp";
  const std::string list_temporary = ".E-MAIL.KYN." + dead + ".0.tmp";
  const std::string heading = std::string("KYN-LIST files put in place together") + '\0';
  const auto journal = [&](std::vector<std::string> names) {
    std::string bytes = heading;
    for (const std::string& name : names) bytes += name + '\0';
    return bytes + "end" + '\0';
  };
  const struct {
    const char* name;
    std::string journal;
    std::string why;
  } cases[] = {
      {"a result file over the text list", journal({"KYN-DEPT.CC", "E-MAIL.KYN"}), "E-MAIL.KYN"},
      {"a temporary file of the text list over it", journal({list_temporary, "E-MAIL.KYN"}),
       "E-MAIL.KYN, no file of a set"},
      {"the text list over a result file", journal({"E-MAIL.KYN", "KYN-DEPT.CC"}), "E-MAIL.KYN"},
      {"a temporary file over another file",
       journal({cc_temporary, "E-MAIL.KYN", cc_temporary, "KYN-DEPT.CC"}), "E-MAIL.KYN"},
      {"another file's temporary file", journal({cc_temporary, "KYN-DEPT.LST"}), cc_temporary},
      {"a file of another directory", journal({"../" + cc_temporary, "KYN-DEPT.CC"}), "../"},
      {"a file twice",
       journal({cc_temporary, "KYN-DEPT.CC", ".kyn-dept.cc." + dead + ".1.tmp", "kyn-dept.cc"}),
       "twice"},
      {"bytes after its end", journal({cc_temporary, "KYN-DEPT.CC"}) + "x", "cut short"},
      {"no renames", journal({}), "cut short"},
      {"another heading", "KYN" + journal({cc_temporary, "KYN-DEPT.CC"}), "cut short"},
      {"a huge file", journal({cc_temporary, "KYN-DEPT.CC"}) + std::string(1 << 20, '\0'),
       "larger than 4096 bytes"},
  };
  for (const bool only_reading : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (only_reading ? ", a start that reads" : ""));
      ScopedTempDir inner;
      SetUp();
      write_file("E-MAIL.KYN", "the text list");
      write_file(cc_temporary, "a planted file");
      write_file(list_temporary, "a planted file");
      write_file(".KYN-SET.JNL", c.journal);
      expect_refused(only_reading ? tidy_before_reading(kSetFiles)
                                  : finish_interrupted_replacements(kSetFiles),
                     c.why);
      expect_earlier_set();
      EXPECT_EQ(read_file("E-MAIL.KYN"), "the text list");
      std::set<std::string> left = kOnlyTheSet;
      left.insert("E-MAIL.KYN");
      EXPECT_EQ(directory_entries(), left) << "the refused journal of this run's user goes";
    }
  }
}

// The bytes this process has read so far, from any file.
std::int64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::int64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// A journal is small by construction: a huge file of its name is looked
// at no further than a journal could reach.
TEST_F(ReplacementSetTest, huge_journal_is_refused_unread) {
  if (bytes_read_so_far() < 0) GTEST_SKIP() << "no count of the bytes read";
  write_file(".KYN-SET.JNL", "");
  fs::resize_file(".KYN-SET.JNL", std::uintmax_t{64} << 20);
  const std::int64_t before = bytes_read_so_far();
  expect_refused(tidy_before_reading(kSetFiles), "larger than");
  EXPECT_LT(bytes_read_so_far() - before, 64 * 1024);
  EXPECT_EQ(directory_entries(), kOnlyTheSet);
}

// Another user's journal may rename only what that user could: files of
// its own, or any where it is this run's user. As root, the files are
// given to other users.
TEST_F(ReplacementSetTest, journal_of_another_user_renames_only_that_users_files) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  constexpr uid_t kOwner = 65534;
  constexpr uid_t kStranger = 65533;
  const struct {
    const char* name;
    uid_t journal;
    uid_t temporaries;
    uid_t files;
    bool finished;
    const char* why;
  } cases[] = {
      {"all of the files' owner", kOwner, kOwner, kOwner, true, ""},
      {"a stranger's, over the owner's files", kStranger, kStranger, kOwner, false, "user 65533"},
      {"the owner's, naming a stranger's temporary files", kOwner, kStranger, kOwner, false,
       "a file of another user"},
      {"this run's, naming another user's temporary files", 0, kOwner, 0, false,
       "a file of another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir inner;
    SetUp();
    const std::vector<PendingRename> renames = journal_of_a_dead_run();
    write_set_journal(".KYN-SET.JNL", renames);
    for (const std::string& name : kNames) ASSERT_EQ(::chown(name.c_str(), c.files, 0), 0);
    for (const PendingRename& r : renames)
      ASSERT_EQ(::chown(r.temporary.c_str(), c.temporaries, 0), 0);
    ASSERT_EQ(::chown(".KYN-SET.JNL", c.journal, 0), 0);
    const std::set<std::string> before = directory_entries();
    if (c.finished) {
      EXPECT_EQ(finish_interrupted_replacements(kSetFiles), std::nullopt);
      expect_new_set();
      EXPECT_EQ(directory_entries(), kOnlyTheSet);
      continue;
    }
    expect_refused(tidy_before_reading(kSetFiles), c.why);
    expect_earlier_set();
    if (c.journal != 0) {
      EXPECT_EQ(directory_entries(), before) << "another user's journal stays, and what it names";
      EXPECT_THROW(finish_interrupted_replacements(kSetFiles), std::runtime_error)
          << "a run that is to write a set stops at a journal it cannot remove";
    }
    expect_earlier_set();
  }
}

class Turns final : public TurnObserver {
 public:
  explicit Turns(pid_t holder) : holder_(holder) {}
  void waiting_for_another_run() override {
    ++told_;
    ::kill(holder_, SIGKILL);  // the holder dies; the kernel lets go of its lock
  }
  void turn_came() override { came_ = true; }
  int told_ = 0;
  bool came_ = false;

 private:
  pid_t holder_;
};

// A process that holds the lock of the working directory until it is killed.
pid_t lock_holder() {
  int ready[2];
  EXPECT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const DirectoryLock lock(fs::path(), nullptr);
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char byte = 0;
  EXPECT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  return child;
}

TEST(DirectoryLockTest, wait_is_told_after_a_moment_and_ends_when_the_holder_dies) {
  ScopedTempDir dir;
  const pid_t holder = lock_holder();
  Turns turns(holder);
  {
    const DirectoryLock lock(fs::path(), &turns);
    EXPECT_EQ(turns.told_, 1);
    EXPECT_TRUE(turns.came_);
  }
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_EQ(directory_entries(), std::set<std::string>{}) << "the lock leaves no file";
}

// Another user's private lock file of an earlier version, or any file, is
// no part of the lock: nothing in the directory stops a run taking it.
TEST(DirectoryLockTest, file_of_any_kind_left_in_the_directory_changes_nothing) {
  ScopedTempDir dir;
  write_file(".KYN-SET.LCK", "");
  ::chmod(".KYN-SET.LCK", 0);
  EXPECT_NE(DirectoryLock::if_free(fs::path()), nullptr);
  const DirectoryLock lock(fs::path(), nullptr);
  EXPECT_EQ(DirectoryLock::if_free(fs::path()), nullptr) << "taken by this run";
}

// A, B and C: A holds the lock and B waits for it; the directory of that
// name is replaced meanwhile (what runs that came later lock), A lets go.
// B must take its turn in the directory now of that name, so C, coming
// after, must find it taken.
TEST(DirectoryLockTest, run_waiting_for_a_directory_replaced_takes_its_turn_in_the_new_one) {
  TempDir top;
  const fs::path shared = top / "shared";
  fs::create_directory(shared);
  std::optional<DirectoryLock> a;
  a.emplace(shared, nullptr);
  int waiting[2];
  int holding[2];
  int letting_go[2];
  ASSERT_EQ(::pipe(waiting), 0);
  ASSERT_EQ(::pipe(holding), 0);
  ASSERT_EQ(::pipe(letting_go), 0);
  const pid_t b = ::fork();
  if (b == 0) {
    a.reset();  // A's lock stays with the parent's descriptor alone
    struct SaysItWaits final : TurnObserver {
      explicit SaysItWaits(int fd) : fd_(fd) {}
      void waiting_for_another_run() override {}
      void still_waiting() override {
        if (fd_ >= 0 && ::write(fd_, "w", 1) != 1) ::_exit(1);
        fd_ = -1;
      }
      int fd_;
    } says(waiting[1]);
    const DirectoryLock lock(shared, &says);
    char byte = 0;
    if (::write(holding[1], "h", 1) != 1 || ::read(letting_go[0], &byte, 1) != 1) ::_exit(1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(waiting[0], &byte, 1), 1) << "B never waited";
  fs::rename(shared, top / "replaced");
  fs::create_directory(shared);
  a.reset();
  ASSERT_EQ(::read(holding[0], &byte, 1), 1) << "B never took its turn";
  EXPECT_EQ(DirectoryLock::if_free(shared), nullptr) << "B and C would write at once";
  ASSERT_EQ(::write(letting_go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(b, &status, 0), b);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(DirectoryLock::if_free(shared), nullptr) << "free once B let go";
  for (int fd : {waiting[0], waiting[1], holding[0], holding[1], letting_go[0], letting_go[1]})
    ::close(fd);
}

TEST(DirectoryLockTest, wait_can_be_given_up) {
  struct GivingUp final : TurnObserver {
    void waiting_for_another_run() override {}
    void still_waiting() override { throw std::runtime_error("asked to end"); }
  };
  ScopedTempDir dir;
  const pid_t holder = lock_holder();
  GivingUp giving_up;
  EXPECT_THROW(DirectoryLock(fs::path(), &giving_up), std::runtime_error);
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
}

}  // namespace
}  // namespace kyn::testing
