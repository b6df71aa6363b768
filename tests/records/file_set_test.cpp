// Files put in place as a set: all of them or none, whatever fails before
// the first rename; a set a killed run left half in place is finished by
// the next start; and runs take turns, a wait told about after a moment
// and ended by the holder's death.
#include "records/file_set.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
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

TEST_F(ReplacementSetTest, CommitPutsEveryFileInPlaceAndLeavesNothingElse) {
  {
    ReplacementSet set;
    for (const std::string& name : kNames) set.add(name).write("new " + name);
    expect_earlier_set();
    set.commit();
  }
  expect_new_set();
  EXPECT_EQ(directory_entries(), kOnlyTheSet);
}

TEST_F(ReplacementSetTest, SetNeverCommittedChangesNothing) {
  {
    ReplacementSet set;
    for (const std::string& name : kNames) set.add(name).write("new " + name);
  }
  expect_earlier_set();
  EXPECT_EQ(directory_entries(), kOnlyTheSet);
}

// The last file fails after the others were written and synced: none of
// them may be in place.
TEST_F(ReplacementSetTest, FailureAtTheLastFileLeavesEveryEarlierFile) {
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
      ReplacementSet set;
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
TEST_F(ReplacementSetTest, NextStartFinishesTheSetAKilledRunLeftHalfInPlace) {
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
    finish_interrupted_replacements();
    expect_new_set();
    EXPECT_EQ(directory_entries(), kOnlyTheSet);
  }
}

// A run killed while writing its journal had renamed nothing: the earlier
// set stands, and the temporary files go as any of a run that is gone.
TEST_F(ReplacementSetTest, JournalCutShortRenamesNothing) {
  const std::string dead = std::to_string(ended_process());
  std::vector<PendingRename> renames;
  for (const std::string& name : kNames)
    renames.push_back({"." + name + "." + dead + ".0.tmp", name});
  write_set_journal(".KYN-SET.JNL", renames);
  fs::resize_file(".KYN-SET.JNL", fs::file_size(".KYN-SET.JNL") - 3);
  for (const PendingRename& rename : renames) write_file(rename.temporary, "new " + rename.file);
  finish_interrupted_replacements();
  expect_earlier_set();
  EXPECT_EQ(directory_entries(), kOnlyTheSet);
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

// A process that holds the lock of "KYN.LCK" until it is killed.
pid_t lock_holder() {
  int ready[2];
  EXPECT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const DirectoryLock lock("KYN.LCK", nullptr);
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char byte = 0;
  EXPECT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  return child;
}

TEST(DirectoryLockTest, WaitIsToldAfterAMomentAndEndsWhenTheHolderDies) {
  ScopedTempDir dir;
  const pid_t holder = lock_holder();
  Turns turns(holder);
  {
    const DirectoryLock lock("KYN.LCK", &turns);
    EXPECT_EQ(turns.told_, 1);
    EXPECT_TRUE(turns.came_);
  }
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_EQ(directory_entries(), std::set<std::string>{}) << "the lock file goes with the lock";
}

TEST(DirectoryLockTest, WaitCanBeGivenUp) {
  struct GivingUp final : TurnObserver {
    void waiting_for_another_run() override {}
    void still_waiting() override { throw std::runtime_error("asked to end"); }
  };
  ScopedTempDir dir;
  const pid_t holder = lock_holder();
  GivingUp giving_up;
  EXPECT_THROW(DirectoryLock("KYN.LCK", &giving_up), std::runtime_error);
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
}

}  // namespace
}  // namespace kyn::testing
