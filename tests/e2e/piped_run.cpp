/*
 * Runs a program with pipes in place of a terminal and collects what it writes and how it ends.
 * The parent writes the input and closes that pipe, then polls both outputs until they are closed,
 * and then waits for the process. One deadline covers the reading and the waiting together; past
 * it the process is killed and the status stays empty, while the output read so far is kept.
 */
#include "e2e/piped_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>
#include <vector>

namespace kyn::e2e {

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
}  // namespace

PipedRun run_without_terminal(const std::filesystem::path& program,
                              const std::filesystem::path& working_dir,
                              std::string_view stdin_bytes, milliseconds timeout,
                              const std::vector<std::string>& arguments) {
  std::vector<std::string> argv_strings{program.string()};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_strings = program_environment({});
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);
  const std::string dir = working_dir.string();

  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) fail_system("pipe");
  const pid_t pid = fork();
  if (pid < 0) fail_system("fork");
  if (pid == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened either
    reset_signals_in_child();
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    // The child must not keep in_pipe[1], or its standard input would never reach the end while it
    // holds the writing side itself.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    // Exit code 126 tells a failed chdir from a failed execve, which gives 127. _exit leaves the
    // buffers and exit handlers copied from the test process alone.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in_pipe[0]);
  // While the parent held these writing ends open, its reads below would never see the end of the
  // output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  // The program may close its stdin unread; that must not end the test.
  const auto previous_sigpipe = signal(SIGPIPE, SIG_IGN);
  [[maybe_unused]] const ssize_t ignored =
      write(in_pipe[1], stdin_bytes.data(), stdin_bytes.size());
  signal(SIGPIPE, previous_sigpipe);
  close(in_pipe[1]);

  PipedRun run;
  const auto deadline = Clock::now() + timeout;
  std::array<pollfd, 2> outputs = {pollfd{out_pipe[0], POLLIN, 0}, pollfd{err_pipe[0], POLLIN, 0}};
  std::array<std::string*, 2> sinks = {&run.stdout_bytes, &run.stderr_bytes};
  int open_outputs = 2;
  while (open_outputs > 0 && Clock::now() < deadline) {
    if (poll(outputs.data(), outputs.size(), static_cast<int>(remaining_until(deadline).count())) <=
        0) {
      // Either time ran out or a signal interrupted poll; the loop condition decides which by
      // looking at the deadline.
      continue;
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
      // A hang-up without data also sets revents, and the read then returns 0, which closes the
      // entry.
      if (outputs[i].fd < 0 || outputs[i].revents == 0) continue;
      std::array<char, 4096> buffer;
      const ssize_t count = read(outputs[i].fd, buffer.data(), buffer.size());
      if (count > 0) {
        sinks[i]->append(buffer.data(), static_cast<size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(outputs[i].fd);
        // poll skips negative descriptors, and the clean-up after the loop uses the same mark to
        // avoid closing twice.
        outputs[i].fd = -1;
        --open_outputs;
      }
    }
  }
  for (const auto& output : outputs) {
    if (output.fd >= 0) close(output.fd);
  }
  int wait_status = 0;
  while (Clock::now() < deadline) {
    // waitpid has no timeout of its own, so it is asked without blocking every 10 ms.
    if (waitpid(pid, &wait_status, WNOHANG) == pid) {
      run.status = status_from_wait(wait_status);
      return run;
    }
    std::this_thread::sleep_for(milliseconds{10});
  }
  kill(pid, SIGKILL);
  waitpid(pid, &wait_status, 0);
  return run;
}

}  // namespace kyn::e2e
