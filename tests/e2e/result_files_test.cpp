// The files the commands leave in their directory: the permissions a user
// gave them stay.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/scratch_dir.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

PipedRun run(const fs::path& dir, const std::vector<std::string>& arguments) {
  return run_without_terminal(kyn_list_program(), dir, {}, kDefaultTimeout, arguments);
}

// A directory holding the sample list, converted.
void with_sample_list(const ScratchDir& dir) {
  const std::string sample = kyn::testing::read_file(sample_list_path());
  dir.write("E-MAIL.KYN", sample);
  dir.write("KYN-LIST.RND", list_file_of(sample));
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
    const PipedRun result = run(dir.path(), c.arguments);
    ASSERT_EQ(result.status, (ExitStatus{0, 0})) << result.stderr_bytes;
    for (const char* name : c.files) {
      EXPECT_NE(dir.read(name), "earlier") << name;
      EXPECT_EQ(permissions_of(dir / name), 0600u) << name;
    }
  }
}

}  // namespace
}  // namespace kyn::e2e
