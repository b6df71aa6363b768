// A run started with stdout or stderr closed (`>&- 2>&-`, a careless job
// runner): what it would print there must never reach a file it opens,
// the list and the result files least of all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/scratch_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

// The program run in `dir` with the descriptors `closed` closed, stdin
// and the rest as the test's own.
ExitStatus run_with_closed(const fs::path& dir, const std::vector<int>& closed,
                           std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kyn_list_program().string());
  std::vector<std::string> environment = program_environment({});
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);
  const pid_t pid = ::fork();
  if (pid < 0) fail_system("fork");
  if (pid == 0) {
    reset_signals_in_child();
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    for (const int fd : closed) ::close(fd);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) fail_system("waitpid");
  return status_from_wait(status);
}

// Another run holds the directory's turn for a while, so that this one
// says it waits: the message that once became the list's last record.
class WhileAnotherRunHoldsTheTurn {
 public:
  explicit WhileAnotherRunHoldsTheTurn(const fs::path& dir)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    release_ = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1200));
      ::close(fd_);
    });
  }
  ~WhileAnotherRunHoldsTheTurn() { release_.join(); }
  WhileAnotherRunHoldsTheTurn(const WhileAnotherRunHoldsTheTurn&) = delete;
  WhileAnotherRunHoldsTheTurn& operator=(const WhileAnotherRunHoldsTheTurn&) = delete;

 private:
  int fd_;
  std::thread release_;
};

TEST(EndToEndClosedDescriptors, nothing_printed_reaches_the_list_or_the_result_files) {
  const std::string sample = kyn::testing::read_file(sample_list_path());
  ScratchDir reference;
  reference.write("E-MAIL.KYN", sample);
  reference.write("KYN-LIST.RND", list_file_of(sample));
  ASSERT_EQ(run_without_terminal(kyn_list_program(), reference.path(), {}, kDefaultTimeout,
                                 {"--extract", "sjo"})
                .status,
            (ExitStatus{0, 0}));

  const struct {
    const char* name;
    std::vector<int> closed;
  } cases[] = {
      {"stdin, stdout and stderr", {0, 1, 2}},
      {"stdout", {1}},
      {"stderr", {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("E-MAIL.KYN", sample);
    {
      const WhileAnotherRunHoldsTheTurn held(dir.path());
      EXPECT_EQ(run_with_closed(dir.path(), c.closed, {"--convert"}), (ExitStatus{0, 0}));
    }
    EXPECT_EQ(dir.read("KYN-LIST.RND"), list_file_of(sample));
    {
      const WhileAnotherRunHoldsTheTurn held(dir.path());
      EXPECT_EQ(run_with_closed(dir.path(), c.closed, {"--extract", "sjo"}), (ExitStatus{0, 0}));
    }
    for (const char* file : {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"})
      EXPECT_EQ(dir.read(file), reference.read(file)) << file;
    // The answer staged in a temporary file, then printed to the stdout
    // that is not there.
    EXPECT_EQ(run_with_closed(dir.path(), c.closed, {"--extract", "--format", "vcard", "sjo"}),
              (ExitStatus{0, 0}));
    EXPECT_EQ(dir.read("KYN-DEPT.CC"), reference.read("KYN-DEPT.CC"));
    EXPECT_EQ(dir.read("KYN-LIST.RND"), list_file_of(sample));
  }
}

}  // namespace
}  // namespace kyn::e2e
