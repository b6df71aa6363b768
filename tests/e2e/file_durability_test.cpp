// What reaches the disk in which order, as the file-call library sees the
// program's calls: a new file is synced before its name goes over the
// earlier file's, and the directory is synced after the rename, so that
// after a power cut the name finds either the earlier file or the whole
// new one; of a set of files, the next start finds either the earlier set,
// the new one, or the journal that lets it finish the new one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/file_calls_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/scratch_dir.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

TEST(EndToEndDurability, files_are_synced_before_their_rename_and_the_directory_after) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> calls;
  } cases[] = {
      {"one file: the conversion",
       {"--convert"},
       {
           "fsync .KYN-LIST.RND.PID.0.tmp",
           "rename .KYN-LIST.RND.PID.0.tmp KYN-LIST.RND",
           "fsync .",
       }},
      // Every file of the set and then the journal of its renames reach the
      // disk before the first rename; the journal goes only once the
      // renames have reached it.
      {"a set: the census",
       {"--census"},
       {
           "fsync .KYN-DEPT.@.PID.0.tmp",
           "fsync .KYN-DEPT.ALL.PID.0.tmp",
           "fsync .KYN-SET.JNL",
           "fsync .",
           "rename .KYN-DEPT.@.PID.0.tmp KYN-DEPT.@",
           "rename .KYN-DEPT.ALL.PID.0.tmp KYN-DEPT.ALL",
           "fsync .",
           "unlink .KYN-SET.JNL",
           "fsync .",
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ScratchDir log_dir;
    const std::string sample = kyn::testing::read_file(sample_list_path());
    dir.write("E-MAIL.KYN", sample);
    dir.write("KYN-LIST.RND", list_file_of(sample));
    const PipedRun run = run_with_file_calls(
        dir.path(), {"KYN_FILE_CALLS_LOG=" + (log_dir / "calls").string()}, c.arguments);
    ASSERT_EQ(run.status, (ExitStatus{0, 0})) << run.stderr_bytes;
    EXPECT_EQ(logged_calls(log_dir / "calls"), c.calls);
  }
}

}  // namespace
}  // namespace kyn::e2e
