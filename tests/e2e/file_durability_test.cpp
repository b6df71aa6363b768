// What reaches the disk in which order, as the file-call library sees the
// program's calls: a new file is durable before its name goes over the
// earlier file's, and the directory is synced after the rename, so that
// after a power cut the name finds either the earlier file or the whole
// new one; of a set of files, the next start finds either the earlier set,
// the new one, or the journal that lets it finish the new one. On a file
// system that logs its metadata in order fewer syncs do it, each making
// durable what came before it; elsewhere every file and the directory are
// synced for themselves. The library tells the program which kind it is
// on, whatever the scratch directory's is.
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

TEST(EndToEndDurability, files_are_durable_before_their_rename_and_the_directory_synced_after) {
  const struct {
    const char* name;
    const char* file_system;
    std::vector<std::string> arguments;
    std::vector<std::string> calls;
  } cases[] = {
      {"one file, each synced for itself: the conversion",
       "vfat",
       {"--convert"},
       {
           "fsync .KYN-LIST.RND.PID.N.tmp",
           "rename .KYN-LIST.RND.PID.N.tmp KYN-LIST.RND",
           "fsync .",
       }},
      // Every file of the set and then the journal of its renames reach the
      // disk, and the names of them all, before the first rename; the
      // journal goes once the renames have reached it.
      {"a set, each synced for itself: the census",
       "vfat",
       {"--census"},
       {
           "fsync .KYN-DEPT.@.PID.N.tmp",
           "fsync .KYN-DEPT.ALL.PID.N.tmp",
           "fsync .KYN-SET.JNL",
           "fsync .",
           "rename .KYN-DEPT.@.PID.N.tmp KYN-DEPT.@",
           "rename .KYN-DEPT.ALL.PID.N.tmp KYN-DEPT.ALL",
           "fsync .",
           "unlink .KYN-SET.JNL",
       }},
      // The bytes are written and waited for; the directory's sync makes
      // the file's size and its new name durable together.
      {"one file, metadata logged in order: the conversion",
       "xfs",
       {"--convert"},
       {
           "sync_file_range .KYN-LIST.RND.PID.N.tmp",
           "rename .KYN-LIST.RND.PID.N.tmp KYN-LIST.RND",
           "fsync .",
       }},
      // The journal's sync makes the files' sizes durable with it, before
      // any rename; the one sync of the directory makes the renames and
      // the journal's removal durable.
      {"a set, metadata logged in order: the census",
       "xfs",
       {"--census"},
       {
           "sync_file_range .KYN-DEPT.@.PID.N.tmp",
           "sync_file_range .KYN-DEPT.ALL.PID.N.tmp",
           "fsync .KYN-SET.JNL",
           "rename .KYN-DEPT.@.PID.N.tmp KYN-DEPT.@",
           "rename .KYN-DEPT.ALL.PID.N.tmp KYN-DEPT.ALL",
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
    const PipedRun run =
        run_with_file_calls(dir.path(),
                            {"KYN_FILE_CALLS_LOG=" + (log_dir / "calls").string(),
                             std::string("KYN_FILE_CALLS_FILE_SYSTEM=") + c.file_system},
                            c.arguments);
    ASSERT_EQ(run.status, (ExitStatus{0, 0})) << run.stderr_bytes;
    EXPECT_EQ(logged_calls(log_dir / "calls"), c.calls);
  }
}

}  // namespace
}  // namespace kyn::e2e
