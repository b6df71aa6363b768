// The command line: --help and --version answer on stdout and leave the
// terminal and the directory alone; anything else is a usage error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_table.h"
#include "commands/base/usage_text.h"
#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

// As the program makes it (its bytes are held in tests/program/).
const std::string kUsage = usage_line(commands()) + "\n";

// A default-constructed directory_iterator is the end iterator, so the two are equal only when the
// directory has no entry at all; "." and ".." are skipped by the iterator and do not count. A
// directory that cannot be opened throws instead of counting as empty.
bool empty_directory(const fs::path& dir) {
  return fs::directory_iterator(dir) == fs::directory_iterator();
}

// Each row is one complete command line with its exit status: 0 for an answer on stdout, 2 for a
// usage error that names the offending argument and repeats the usage line on stderr.
TEST(EndToEndCommandLine, answers_and_usage_errors_with_their_exit_statuses) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // Empty means that nothing at all may be printed there, not that anything will do.
    std::string stdout_start;  // the answer begins so
    std::string stderr_bytes;
  } cases[] = {
      {"help", {"--help"}, 0, std::string(kUsage) + "\nThe e-mail directory", ""},
      {"version", {"--version"}, 0, std::string("kyn-list ") + KYN_VERSION + "\n", ""},
      {"unknown option",
       {"--bogus"},
       2,
       "",
       "kyn-list: unknown argument \"--bogus\"\n" + std::string(kUsage)},
      {"a word",
       {"E-MAIL.KYN"},
       2,
       "",
       "kyn-list: unknown argument \"E-MAIL.KYN\"\n" + std::string(kUsage)},
      {"help with more",
       {"--help", "please"},
       2,
       "",
       "kyn-list: unknown argument \"please\"\n" + std::string(kUsage)},
      {"empty argument", {""}, 2, "", "kyn-list: unknown argument \"\"\n" + std::string(kUsage)},
      {"an argument that would retitle the terminal",
       {"--\x1b]2;PWNED\x07\xc2\x9b"},
       2,
       "",
       "kyn-list: unknown argument \"--\\x1b]2;PWNED\\x07\\u009b\"\n" + std::string(kUsage)},
      {"departments with more",
       {"--departments", "qrt"},
       2,
       "",
       "kyn-list: unknown argument \"qrt\"\n" + std::string(kUsage)},
      {"check with more",
       {"--check", "E-MAIL.KYN"},
       2,
       "",
       "kyn-list: unknown argument \"E-MAIL.KYN\"\n" + std::string(kUsage)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that a file left by one command line cannot be blamed on the
    // next.
    ScratchDir dir;
    const PipedRun run =
        run_without_terminal(kyn_list_program(), dir.path(), {}, kDefaultTimeout, c.arguments);
    EXPECT_EQ(run.status, (ExitStatus{c.status, 0}));
    EXPECT_TRUE(run.stdout_bytes.starts_with(c.stdout_start)) << run.stdout_bytes;
    // Every string starts with the empty string, so the check above passes whatever was printed;
    // the usage errors need this exact comparison.
    if (c.stdout_start.empty()) {
      EXPECT_EQ(run.stdout_bytes, "");
    }
    EXPECT_EQ(run.stderr_bytes, c.stderr_bytes);
    EXPECT_TRUE(empty_directory(dir.path())) << "no file is made or converted";
  }
}

// The weekly job the README gives, checking the list before it takes it
// up, is the one --help and the manual give too.
TEST(EndToEndCommandLine, the_weekly_job_checks_the_list_in_help_manual_and_readme_alike) {
  // Ends at "&&" because the command that follows may differ; the searches below add a newline, so
  // each text must break the line just there.
  const std::string job = "kyn-list -C /srv/kyn --check && kyn-list -C /srv/kyn --convert &&";
  ScratchDir dir;
  const PipedRun help =
      run_without_terminal(kyn_list_program(), dir.path(), {}, kDefaultTimeout, {"--help"});
  EXPECT_NE(help.stdout_bytes.find("weekly job:\n  " + job + "\n"), std::string::npos)
      << help.stdout_bytes;
  std::string manual = kyn::testing::read_file(fs::path(KYN_SOURCE_DIR) / "docs/kyn-list.1.in");
  // The manual source writes a hyphen as "\-". Each pass erases one backslash, turning "\-C" into
  // "-C", until none is left before a hyphen and the job can be compared as typed.
  for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.erase(at, 1);
  EXPECT_NE(manual.find("weekly job"), std::string::npos);
  EXPECT_NE(manual.find(".EX\n" + job + "\n"), std::string::npos) << "the manual";
  const std::string readme = kyn::testing::read_file(fs::path(KYN_SOURCE_DIR) / "README.md");
  EXPECT_NE(readme.find("```sh\n" + job + "\n"), std::string::npos) << "the README";
}

TEST(EndToEndCommandLine, help_in_a_terminal_leaves_its_modes_and_screen_alone) {
  ScratchDir dir;
  // With a list present, the missing KYN-LIST.RND at the end shows that --help converted nothing.
  fs::copy_file(sample_list_path(), dir / "E-MAIL.KYN");
  PtySession session(kyn_list_program(), dir.path(), {}, {"--help"});
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_EQ(mode_differences(session.modes_before_start(), session.current_modes()), "");
  EXPECT_FALSE(session.alternate_screen());
  // Without an ESC byte no escape sequence can have been sent, not even one that is undone before
  // the exit.
  EXPECT_EQ(session.raw_output().find('\x1b'), std::string::npos) << "plain text only";
  EXPECT_TRUE(session.screen_contains("man kyn-list")) << session.screen_dump();
  EXPECT_FALSE(fs::exists(dir / "KYN-LIST.RND"));
}

// A short answer waits in stdio's buffer for the last flush; a long one
// goes out in blocks past the buffer, whose failures only the stream's
// error flag remembers at the end.
TEST(EndToEndCommandLine, an_answer_that_cannot_be_written_is_a_failure) {
  // Every write to this Linux device fails with ENOSPC, the source of the "No space left on
  // device" expected below.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // 20,000 addresses of seven departments: 669,002 bytes as lines.
  const std::string long_list = generated_list(20000);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"a line", {"--version"}},
      {"600 KB",
       {"--extract", "--format", "lines", "dept00", "dept01", "dept02", "dept03", "dept04",
        "dept05", "dept06"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("E-MAIL.KYN", long_list);
    dir.write("KYN-LIST.RND", list_file_of(long_list));
    SessionOptions options;
    options.stdout_file = "/dev/full";
    // Kept apart from the failing stdout, so that the message can still be written and then read
    // once the program has ended.
    options.stderr_file = dir / "stderr.txt";
    PtySession session(kyn_list_program(), dir.path(), options, c.arguments);
    // Status 1, a failure while running, as against the 2 of a usage error.
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{1, 0}));
    EXPECT_TRUE(dir.read("stderr.txt")
                    .ends_with("kyn-list: cannot write the answer: No space left on device\n"))
        << dir.read("stderr.txt");
  }
}

}  // namespace
}  // namespace kyn::e2e
