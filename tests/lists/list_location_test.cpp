// Which KYN-LIST.RND is read beside a list directory: the list's own where
// this user may write the directory or the list there is current, else the
// user's own copy, made from the text list and made again when it changes;
// nothing in the list's directory is ever touched for it.
#include "lists/list_location.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lists/list_conversion.h"
#include "records/set_journal.h"
#include "support/list_fixtures.h"
#include "support/processes.h"
#include "support/temp_dir.h"
#include "support/unwritable.h"

namespace kyn::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kTextTime = 1'700'000'000;

void set_time(const fs::path& path, std::int64_t seconds, long nanoseconds = 0) {
  const timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                             {static_cast<time_t>(seconds), nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Every file of a directory: its bytes and its modification time.
std::map<std::string, std::pair<std::string, std::int64_t>> snapshot(const fs::path& dir) {
  std::map<std::string, std::pair<std::string, std::int64_t>> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    struct stat status {};
    ::stat(entry.path().c_str(), &status);
    files[entry.path().filename()] = {
        read_file(entry.path()), status.st_mtim.tv_sec * 1'000'000'000 + status.st_mtim.tv_nsec};
  }
  return files;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class ListLocationTest : public ::testing::Test {
 protected:
  const std::vector<std::string> lines_ = numbered_lines(70, "now");
  const std::vector<std::string> old_lines_ = numbered_lines(70, "old");
  TempDir list_dir_;  // the keeper's
  TempDir cache_;     // the user's
};

TEST_F(ListLocationTest, the_list_there_is_read_unless_it_is_out_of_date_and_not_ours_to_make) {
  enum class Shared {
    kNone,
    kOlder,
    kOlderWithinItsSecond,
    kSameTime,
    kNewerWithinItsSecond,
    kNewer,
    kSmallNewer
  };
  const struct {
    const char* name;
    bool writable;
    bool text;
    Shared shared;
    bool own_copy;
  } cases[] = {
      {"ours to write: the keeper converts", true, true, Shared::kOlder, false},
      {"ours to write, none there yet", true, true, Shared::kNone, false},
      {"current list there", false, true, Shared::kNewer, false},
      {"as old as its text list", false, true, Shared::kSameTime, false},
      {"made within the second after it", false, true, Shared::kNewerWithinItsSecond, false},
      {"made within the second before it", false, true, Shared::kOlderWithinItsSecond, true},
      {"older than its text list", false, true, Shared::kOlder, true},
      {"no list there", false, true, Shared::kNone, true},
      {"a list there too short to use", false, true, Shared::kSmallNewer, true},
      {"no text list: what is there", false, false, Shared::kOlder, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.text) {
      dir.write("E-MAIL.KYN", text_list_of(lines_));
      set_time(dir / "E-MAIL.KYN", kTextTime, 500'000'000);
    }
    if (c.shared != Shared::kNone) {
      dir.write("KYN-LIST.RND", c.shared == Shared::kSmallNewer ? records_of(numbered_lines(3, "x"))
                                                                : records_of(old_lines_));
      const long nanoseconds = c.shared == Shared::kOlderWithinItsSecond   ? 499'999'999
                               : c.shared == Shared::kNewerWithinItsSecond ? 500'000'001
                                                                           : 500'000'000;
      set_time(dir / "KYN-LIST.RND",
               kTextTime + (c.shared == Shared::kOlder                                      ? -1
                            : c.shared == Shared::kNewer || c.shared == Shared::kSmallNewer ? 1
                                                                                            : 0),
               nanoseconds);
    }
    std::optional<Unwritable> unwritable;
    if (!c.writable) {
      unwritable.emplace(dir.path());
      if (!unwritable->in_force()) GTEST_SKIP() << "no way to make a directory unwritable here";
    }
    const ListLocation location = locate_list(dir.path(), cache_.path());
    EXPECT_EQ(location.directory_writable, c.writable);
    EXPECT_EQ(location.text_list, dir / "E-MAIL.KYN");
    EXPECT_EQ(location.shared_list, dir / "KYN-LIST.RND");
    EXPECT_EQ(location.own_copy, c.own_copy);
    EXPECT_EQ(location.list_file, c.own_copy
                                      ? own_copy_folder(cache_.path(), dir.path()) / "KYN-LIST.RND"
                                      : dir / "KYN-LIST.RND");
  }
}

TEST_F(ListLocationTest, own_copy_is_made_from_the_text_list_and_again_whenever_it_changes) {
  list_dir_.write("E-MAIL.KYN", text_list_of(lines_));
  set_time(list_dir_ / "E-MAIL.KYN", kTextTime, 5);
  list_dir_.write("KYN-LIST.RND", records_of(old_lines_));
  set_time(list_dir_ / "KYN-LIST.RND", kTextTime - 60);
  const auto before = snapshot(list_dir_.path());
  const Unwritable unwritable(list_dir_.path());
  if (!unwritable.in_force()) GTEST_SKIP() << "no way to make a directory unwritable here";

  ListLocation location = locate_list(list_dir_.path(), cache_.path());
  ASSERT_TRUE(location.own_copy);
  EXPECT_FALSE(own_copy_current(location));
  ASSERT_TRUE(make_own_copy(location, nullptr));
  EXPECT_EQ(read_file(location.list_file), records_of(lines_));
  EXPECT_EQ(location.notice, std::nullopt);
  EXPECT_TRUE(own_copy_current(location));
  const fs::path folder = own_copy_folder(cache_.path(), list_dir_.path());
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u) << "the user's alone";
  EXPECT_EQ(read_file(folder / "KYN-LIST.RND"), records_of(lines_));

  // The keeper puts back a text list with an earlier time (a copy that
  // keeps its times): not older than the copy, and still a change.
  const std::vector<std::string> changed = numbered_lines(80, "changed");
  write_file(list_dir_ / "E-MAIL.KYN", text_list_of(changed));
  set_time(list_dir_ / "E-MAIL.KYN", kTextTime - 3600);
  EXPECT_FALSE(own_copy_current(location));
  ASSERT_TRUE(make_own_copy(location, nullptr));
  EXPECT_EQ(read_file(location.list_file), records_of(changed));
  EXPECT_TRUE(own_copy_current(location));

  write_file(list_dir_ / "E-MAIL.KYN", text_list_of(lines_));
  set_time(list_dir_ / "E-MAIL.KYN", kTextTime, 5);
  EXPECT_EQ(snapshot(list_dir_.path()), before) << "the list's directory is as it was";
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"KYN-LIST.RND", "KYN-LIST.SRC"}))
      << "no temporary file or lock stays behind";
}

// The copy says what it was made from; a copy that has been cut short or
// grown, or a text list replaced by another of the same size and times,
// is made again, and the copy as it was is never read.
TEST_F(ListLocationTest, a_copy_is_believed_only_while_its_record_and_size_hold) {
  const std::vector<std::string> replaced = numbered_lines(70, "new");  // as long as lines_
  const struct {
    const char* name;
    std::uintmax_t copy_size;  // 0: the copy as made
    bool text_replaced;
  } cases[] = {
      {"cut to 8000 bytes", 8000, false},
      {"cut to 8033 bytes", 8033, false},
      {"grown sparse to 20 GB", std::uintmax_t{20} << 30, false},
      {"text list replaced, its size and modification time kept", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("E-MAIL.KYN", text_list_of(lines_));
    set_time(dir / "E-MAIL.KYN", kTextTime, 5);
    ListLocation location = locate_list(dir.path(), cache_.path());
    location.own_copy = true;  // as when the directory is not the user's to write
    location.list_file = location.own_copy_folder / "KYN-LIST.RND";
    ASSERT_TRUE(make_own_copy(location, nullptr));

    const fs::path copy = location.own_copy_folder / "KYN-LIST.RND";
    if (c.copy_size != 0) fs::resize_file(copy, c.copy_size);
    if (c.text_replaced) {
      dir.write(".E-MAIL.KYN.new", text_list_of(replaced));
      fs::rename(dir / ".E-MAIL.KYN.new", dir / "E-MAIL.KYN");
      set_time(dir / "E-MAIL.KYN", kTextTime, 5);
    }
    ListLocation next = locate_list(dir.path(), cache_.path());
    next.own_copy = true;
    next.list_file = copy;
    EXPECT_FALSE(own_copy_current(next));
    ASSERT_TRUE(make_own_copy(next, nullptr));
    EXPECT_EQ(read_file(next.list_file), records_of(c.text_replaced ? replaced : lines_));
    EXPECT_EQ(read_file(copy), records_of(c.text_replaced ? replaced : lines_));
  }
}

// A folder on the way to the copy that is not the user's alone (a link
// another user planted, one open to all, a file) is refused and named:
// nothing is written through it, and the list is converted in memory for
// the run. So is a cache that cannot be made.
TEST_F(ListLocationTest, a_cache_that_is_not_the_users_alone_gives_the_list_from_memory) {
  TempDir elsewhere;  // where a planted link points
  const struct {
    const char* name;
    void (*plant)(const fs::path& cache, const fs::path& folder, const fs::path& elsewhere);
    const char* named;  // the part the notice names, below the cache's parent
    const char* why;
  } cases[] = {
      {"the list's folder a link",
       [](const fs::path&, const fs::path& folder, const fs::path& elsewhere) {
         fs::create_directory_symlink(elsewhere, folder);
       },
       "folder", "is a link"},
      {"the cache a link",
       [](const fs::path& cache, const fs::path&, const fs::path& elsewhere) {
         fs::remove(cache);
         fs::create_directory_symlink(elsewhere, cache);
       },
       "cache", "is a link"},
      {"the list's folder open to all",
       [](const fs::path&, const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::all);
       },
       "folder", "may be used by other users (mode 0777)"},
      {"the list's folder a file",
       [](const fs::path&, const fs::path& folder, const fs::path&) { write_file(folder, ""); },
       "folder", "is not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TempDir home;
    dir.write("E-MAIL.KYN", text_list_of(lines_));
    const fs::path cache = home / "kyn-list";
    fs::create_directory(cache);
    fs::permissions(cache, fs::perms::owner_all);
    const fs::path folder = own_copy_folder(cache, dir.path());
    c.plant(cache, folder, elsewhere.path());
    ListLocation location = locate_list(dir.path(), cache);
    location.own_copy = true;
    location.list_file = folder / "KYN-LIST.RND";

    EXPECT_FALSE(own_copy_current(location));
    ASSERT_TRUE(make_own_copy(location, nullptr));
    EXPECT_EQ(read_file(location.list_file), records_of(lines_));
    const fs::path named = std::string(c.named) == "cache" ? cache : folder;
    EXPECT_EQ(location.notice, "no copy of the list of " + dir.path().string() +
                                   " is kept: " + named.string() + " " + c.why +
                                   "; it is converted in memory for this run");
    EXPECT_TRUE(names_in(elsewhere.path()).empty()) << "nothing written through the link";
    // The same run reads the same list again without converting it anew.
    ListLocation again = locate_list(dir.path(), cache);
    again.own_copy = true;
    EXPECT_TRUE(own_copy_current(again));
    EXPECT_EQ(again.list_file, location.list_file);
    EXPECT_EQ(again.notice, location.notice);
  }

  // A cache whose parent may not be written (a read-only home).
  TempDir dir;
  TempDir home;
  dir.write("E-MAIL.KYN", text_list_of(lines_));
  const Unwritable unwritable(home.path());
  if (!unwritable.in_force()) GTEST_SKIP() << "no way to make a directory unwritable here";
  ListLocation location = locate_list(dir.path(), home / ".cache/kyn-list");
  location.own_copy = true;
  location.list_file = location.own_copy_folder / "KYN-LIST.RND";
  ASSERT_TRUE(make_own_copy(location, nullptr));
  EXPECT_EQ(read_file(location.list_file), records_of(lines_));
  ASSERT_TRUE(location.notice);
  EXPECT_NE(location.notice->find("cannot make " + (home / ".cache").string()), std::string::npos)
      << *location.notice;
}

TEST_F(ListLocationTest, no_copy_is_made_of_a_text_list_that_is_not_there) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty" : "missing");
    TempDir dir;
    if (empty) dir.write("E-MAIL.KYN", "");
    ListLocation location = locate_list(dir.path(), cache_.path());
    location.own_copy = true;
    location.list_file = own_copy_folder(cache_.path(), dir.path()) / "KYN-LIST.RND";
    EXPECT_FALSE(make_own_copy(location, nullptr));
    EXPECT_FALSE(fs::exists(location.list_file));
    EXPECT_EQ(fs::exists(dir / "E-MAIL.KYN"), empty) << "the keeper's file stays";
  }
}

// An import killed between putting its KYN-LIST.RND and its E-MAIL.KYN
// in place left the journal of the two: the next start, from any working
// directory, puts the text in place too before anything reads the list,
// rather than taking its temporary file for one a dead run left.
TEST_F(ListLocationTest, an_import_a_kill_left_half_in_place_is_finished_first) {
  const std::string dead = std::to_string(ended_process());
  const std::vector<PendingRename> renames = {
      {".KYN-LIST.RND." + dead + ".0.tmp", "KYN-LIST.RND"},
      {".E-MAIL.KYN." + dead + ".0.tmp", "E-MAIL.KYN"}};
  write_set_journal(list_dir_ / ".KYN-SET.JNL", renames);
  list_dir_.write("KYN-LIST.RND", "the new records");  // renamed before the kill
  list_dir_.write("E-MAIL.KYN", "the old text");
  list_dir_.write(renames[1].temporary, "the new text");
  const ScopedTempDir elsewhere;
  remove_abandoned_list_replacements(locate_list(list_dir_.path(), cache_.path()));
  EXPECT_EQ(list_dir_.read("E-MAIL.KYN"), "the new text");
  EXPECT_EQ(list_dir_.read("KYN-LIST.RND"), "the new records");
  EXPECT_EQ(names_in(list_dir_.path()), (std::set<std::string>{"E-MAIL.KYN", "KYN-LIST.RND"}));
}

TEST(OwnCopyFolderTest, each_list_directory_has_a_folder_of_its_own_that_fits_a_name) {
  const fs::path cache = "/c";
  const struct {
    const char* directory;
    const char* folder;
  } cases[] = {
      {"/srv/kyn", "%2Fsrv%2Fkyn"},
      {"/srv/kyn/", "%2Fsrv%2Fkyn"},
      {"/srv/./kyn", "%2Fsrv%2Fkyn"},
      {"/srv/a b%/x_y-z.1", "%2Fsrv%2Fa%20b%25%2Fx_y-z.1"},
      {"/srv/s\xC3\xB6k", "%2Fsrv%2Fs%C3%B6k"},
  };
  for (const auto& c : cases) EXPECT_EQ(own_copy_folder(cache, c.directory), cache / c.folder);

  const std::string long_name = "/srv/" + std::string(300, 'k');
  const fs::path one = own_copy_folder(cache, long_name + "1");
  const fs::path other = own_copy_folder(cache, long_name + "2");
  EXPECT_NE(one, other);
  EXPECT_LE(one.filename().string().size(), 255u);
  EXPECT_EQ(one.parent_path(), cache);
}

}  // namespace
}  // namespace kyn::testing
