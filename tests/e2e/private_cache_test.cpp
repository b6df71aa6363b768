// The user's own copy of a list they may not write, kept in a cache that
// another user can reach: XDG_CACHE_HOME in a sticky directory open to all,
// as /tmp is. Whatever that user makes there (folders of their own, links,
// a list of their choosing with the right times) chooses no answer and
// replaces no file of the user's; a copy cut short is made again; a home
// that may not be written still gives answers. The program runs as an
// ordinary user (uid 65534) beside another (uid 65533), dropped to from
// root with setpriv; without root these tests are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/reachable_program.h"
#include "e2e/scratch_dir.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kUser = 65534;
constexpr uid_t kAnother = 65533;
const fs::path kSetpriv = "/usr/bin/setpriv";
constexpr std::int64_t kTextTime = 1'700'000'000;

// An answer the list as planted would give.
const std::string kPlanted =
    "Alby Mats, Sj\x94tr\x84"
    "d\r\n   mats.alby@evil.example\r\n";

void set_time(const fs::path& path, std::int64_t seconds) {
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void give(const fs::path& path, uid_t owner, mode_t mode) {
  ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
  if (!fs::is_symlink(path)) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
}

class EndToEndPrivateCache : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running the program as other users needs root";
    if (!fs::exists(kSetpriv)) GTEST_SKIP() << "no setpriv here";
    program_.emplace();
    fs::permissions(top_.path(), fs::perms(0755));
    // The keeper's list, changed since its conversion: each user reads a
    // copy of their own.
    fs::create_directory(list_dir_);
    kyn::testing::write_file(list_dir_ / "E-MAIL.KYN", sample_);
    kyn::testing::write_file(list_dir_ / "KYN-LIST.RND", list_file_of(sample_));
    set_time(list_dir_ / "E-MAIL.KYN", kTextTime);
    set_time(list_dir_ / "KYN-LIST.RND", kTextTime - 60);
    for (const fs::path& dir :
         {home_, home_ / ".config", home_ / ".config/kyn-list", mine_, work_}) {
      fs::create_directory(dir);
      give(dir, kUser, 0755);
    }
    kyn::testing::write_file(home_ / ".config/kyn-list/kyn-list.toml",
                             "[list]\ndirectory = \"" + list_dir_.string() + "\"\n");
    kyn::testing::write_file(mine_ / "KYN-LIST.RND", "the user's own file");
    give(mine_ / "KYN-LIST.RND", kUser, 0644);
    fs::create_directory(shared_cache_);
    ASSERT_EQ(::chmod(shared_cache_.c_str(), 01777), 0);
    reference_.write("E-MAIL.KYN", sample_);
    reference_.write("KYN-LIST.RND", list_file_of(sample_));
  }

  PipedRun run_as_user(const std::vector<std::string>& arguments,
                       std::optional<fs::path> cache) const {
    std::vector<std::string> command = {"--reuid=" + std::to_string(kUser),
                                        "--regid=" + std::to_string(kUser),
                                        "--clear-groups",
                                        "--",
                                        "/usr/bin/env",
                                        "-u",
                                        "XDG_CACHE_HOME",
                                        "HOME=" + home_.string(),
                                        "XDG_CONFIG_HOME=" + (home_ / ".config").string()};
    if (cache) command.push_back("XDG_CACHE_HOME=" + cache->string());
    command.push_back(program_->path().string());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_without_terminal(kSetpriv, work_, {}, kDefaultTimeout, command);
  }

  // The answer beside a list of one's own, with `notices` in brackets at
  // the end of its first line, where a mail program shows them.
  std::string expected_query(const std::vector<std::string>& arguments,
                             const std::string& notices) const {
    const std::string answer =
        run_without_terminal(kyn_list_program(), reference_.path(), {}, kDefaultTimeout, arguments)
            .stdout_bytes;
    const std::size_t end = answer.find('\n');
    return answer.substr(0, end) + " (" + notices + ")" + answer.substr(end);
  }

  std::string in_memory(const fs::path& named, const std::string& why) const {
    return "no copy of the list of " + list_dir_.string() + " is kept: " + named.string() + " " +
           why + "; it is converted in memory for this run";
  }

  fs::path folder_in(const fs::path& cache) const {
    std::string name;
    for (const char c : list_dir_.string())
      name += c == '/' ? std::string("%2F") : std::string(1, c);
    return cache / "kyn-list" / name;
  }

  std::optional<ReachableProgram> program_;
  kyn::testing::TempDir top_;
  const fs::path list_dir_ = top_ / "kyn";
  const fs::path home_ = top_ / "home";
  const fs::path mine_ = home_ / "mine";  // files of the user's a link may point at
  const fs::path work_ = home_ / "work";
  const fs::path shared_cache_ = top_ / "sc";
  ScratchDir reference_;
  const std::string sample_ = kyn::testing::read_file(sample_list_path());
};

// The other user gets there first: a cache of their own, or a link in the
// user's cache where the user left it open, pointing at the user's files.
TEST_F(EndToEndPrivateCache, another_users_folders_and_links_choose_no_answer_and_replace_nothing) {
  const fs::path cache = shared_cache_ / "kyn-list";
  const fs::path folder = folder_in(shared_cache_);
  const struct {
    const char* name;
    void (*plant)(const fs::path& cache, const fs::path& folder, const fs::path& mine,
                  const std::string& planted);
    bool folder_named;  // else the cache
    const char* why;
  } cases[] = {
      {"a converted list of their own, with the text list's time",
       [](const fs::path& cache, const fs::path& folder, const fs::path&,
          const std::string& planted) {
         fs::create_directories(folder);
         kyn::testing::write_file(folder / "KYN-LIST.RND", planted);
         set_time(folder / "KYN-LIST.RND", kTextTime);
         for (const fs::path& path : {cache, folder, folder / "KYN-LIST.RND"})
           give(path, kAnother, 0755);
       },
       false, "belongs to user 65533, not to this one"},
      {"their cache, the list's folder a link to the user's files",
       [](const fs::path& cache, const fs::path& folder, const fs::path& mine, const std::string&) {
         fs::create_directory(cache);
         give(cache, kAnother, 0777);
         fs::create_directory_symlink(mine, folder);
         give(folder, kAnother, 0777);
       },
       false, "belongs to user 65533, not to this one"},
      {"the user's cache left open to all, a link planted in it",
       [](const fs::path& cache, const fs::path& folder, const fs::path& mine, const std::string&) {
         fs::create_directory(cache);
         give(cache, kUser, 0777);
         fs::create_directory_symlink(mine, folder);
         give(folder, kAnother, 0777);
       },
       false, "may be used by other users (mode 0777)"},
      {"the user's cache, the list's folder a link",
       [](const fs::path& cache, const fs::path& folder, const fs::path& mine, const std::string&) {
         fs::create_directory(cache);
         give(cache, kUser, 0700);
         fs::create_directory_symlink(mine, folder);
         give(folder, kUser, 0777);
       },
       true, "is a link"},
  };
  const std::string planted = list_file_of(sample_ + kPlanted);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(cache);
    c.plant(cache, folder, mine_, planted);
    const std::string notice = in_memory(c.folder_named ? folder : cache, c.why);

    const PipedRun query = run_as_user({"--query", "alby"}, shared_cache_);
    EXPECT_EQ(query.status, (ExitStatus{0, 0})) << query.stderr_bytes;
    EXPECT_EQ(query.stdout_bytes, expected_query({"--query", "alby"}, notice + "; in the list of " +
                                                                          list_dir_.string()));
    EXPECT_EQ(query.stderr_bytes, "");

    const PipedRun extraction = run_as_user({"--extract", "--print", "sjo"}, shared_cache_);
    EXPECT_EQ(extraction.status, (ExitStatus{0, 0})) << extraction.stderr_bytes;
    EXPECT_EQ(extraction.stderr_bytes, "kyn-list: " + notice + "\n");
    EXPECT_EQ(extraction.stdout_bytes.find("evil"), std::string::npos);

    EXPECT_EQ(kyn::testing::read_file(mine_ / "KYN-LIST.RND"), "the user's own file");
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(mine_), {}).size(), 1u)
        << "nothing made beside it";
  }
}

// The user's own copy, in their private cache, cut short or grown while
// its times stay as they were: made again, never answered from.
TEST_F(EndToEndPrivateCache, a_copy_cut_short_or_grown_is_made_again) {
  const fs::path cache = home_ / ".cache";
  const std::string expected =
      expected_query({"--query", "a"}, "in the list of " + list_dir_.string());
  ASSERT_EQ(run_as_user({"--query", "a"}, cache).stdout_bytes, expected);
  const fs::path copy = folder_in(cache) / "KYN-LIST.RND";
  ASSERT_EQ(kyn::testing::read_file(copy), list_file_of(sample_));
  for (const std::uintmax_t size :
       {std::uintmax_t{8000}, std::uintmax_t{8033}, std::uintmax_t{20} << 30}) {
    SCOPED_TRACE(size);
    struct stat before {};
    ASSERT_EQ(::stat(copy.c_str(), &before), 0);
    fs::resize_file(copy, size);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
    const PipedRun query = run_as_user({"--query", "a"}, cache);
    EXPECT_EQ(query.stdout_bytes, expected);
    EXPECT_EQ(query.stderr_bytes, "");
    EXPECT_EQ(kyn::testing::read_file(copy), list_file_of(sample_));
  }
}

// A home that may not be written: no ~/.cache can be made, and the
// commands answer all the same, saying why no copy is kept.
TEST_F(EndToEndPrivateCache, a_home_that_may_not_be_written_still_answers) {
  give(home_, 0, 0755);
  const std::string notice = "no copy of the list of " + list_dir_.string() +
                             " is kept: cannot make " + (home_ / ".cache").string() +
                             ": Permission denied; it is converted in memory for this run";
  const PipedRun query = run_as_user({"--query", "alby"}, std::nullopt);
  EXPECT_EQ(query.status, (ExitStatus{0, 0})) << query.stderr_bytes;
  EXPECT_EQ(query.stdout_bytes,
            expected_query({"--query", "alby"}, notice + "; in the list of " + list_dir_.string()));
  const PipedRun census = run_as_user({"--census"}, std::nullopt);
  EXPECT_EQ(census.status, (ExitStatus{0, 0})) << census.stderr_bytes;
  EXPECT_EQ(census.stderr_bytes, "kyn-list: " + notice + "\n");
  EXPECT_FALSE(fs::exists(home_ / ".cache"));
}

}  // namespace
}  // namespace kyn::e2e
