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
#include "support/list_fixtures.h"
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
  enum class Shared { kNone, kOlder, kSameTime, kNewer, kSmallNewer };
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
      set_time(dir / "E-MAIL.KYN", kTextTime);
    }
    if (c.shared != Shared::kNone) {
      dir.write("KYN-LIST.RND", c.shared == Shared::kSmallNewer ? records_of(numbered_lines(3, "x"))
                                                                : records_of(old_lines_));
      set_time(dir / "KYN-LIST.RND", kTextTime + (c.shared == Shared::kOlder      ? -1
                                                  : c.shared == Shared::kSameTime ? 0
                                                                                  : 1));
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

  const ListLocation location = locate_list(list_dir_.path(), cache_.path());
  ASSERT_TRUE(location.own_copy);
  EXPECT_FALSE(own_copy_current(location));
  ASSERT_TRUE(make_own_copy(location, nullptr));
  EXPECT_EQ(read_file(location.list_file), records_of(lines_));
  EXPECT_TRUE(own_copy_current(location));
  struct stat folder {};
  ASSERT_EQ(::stat(location.list_file.parent_path().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u) << "the user's alone";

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
  EXPECT_EQ(names_in(location.list_file.parent_path()), (std::set<std::string>{"KYN-LIST.RND"}))
      << "no temporary file or lock stays behind";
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
