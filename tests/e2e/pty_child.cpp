/*
 * Starts a program on the far side of a pseudo-terminal and moves raw bytes to and from it through
 * the master descriptor. The constructor sets up the terminal, notes its modes and forks; from
 * then on reading, typing and resizing all go through the non-blocking master. Two facts steer the
 * rest: whether the terminal's other side is closed, learned while reading, and whether the
 * process has been reaped, learned in reap. They are independent, as output can remain after the
 * process has ended.
 */
#include "e2e/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <array>
#include <cerrno>
#include <thread>

namespace kyn::e2e {
namespace {

// Runs only in the forked child, so failure ends the process with 126 instead of throwing into a
// copy of the test.
void redirect_in_child(const char* path, int flags, int target_fd) {
  const int fd = open(path, flags, 0644);
  if (fd < 0) _exit(126);
  dup2(fd, target_fd);
  close(fd);
}

}  // namespace

PtyChild::PtyChild(const std::filesystem::path& program, const std::filesystem::path& working_dir,
                   const SessionOptions& options, const std::vector<std::string>& arguments) {
  // Everything the child needs is made before fork: after it, the child
  // only calls what is safe there.
  std::vector<std::string> argv_strings{program.string()};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_strings = program_environment(options.environment);
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);
  const std::string program_path = program.string();
  const std::string dir = working_dir.string();
  const std::string stderr_path = options.stderr_file.string();
  const std::string stdout_path = options.stdout_file.string();

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int slave_fd = -1;
  if (openpty(&master_fd_, &slave_fd, nullptr, nullptr, &size) != 0) fail_system("openpty");
  // Read before fork, while the program cannot have changed anything yet, so that the modes left
  // at the end can be compared with these.
  if (tcgetattr(slave_fd, &modes_before_) != 0) {
    // The descriptors are closed by hand because the destructor does not run for an object whose
    // constructor throws.
    close(master_fd_);
    close(slave_fd);
    fail_system("tcgetattr");
  }

  pid_ = fork();
  if (pid_ < 0) {
    close(master_fd_);
    close(slave_fd);
    fail_system("fork");
  }
  if (pid_ == 0) {
    close(master_fd_);
    // Starts a new session with this terminal as the controlling one and puts it on descriptors 0,
    // 1 and 2. The redirections must come afterwards, or they would be overwritten.
    if (login_tty(slave_fd) != 0) _exit(126);
    reset_signals_in_child();
    if (options.stdin_not_terminal) redirect_in_child("/dev/null", O_RDONLY, STDIN_FILENO);
    if (!stdout_path.empty()) {
      redirect_in_child(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    }
    if (!stderr_path.empty()) {
      redirect_in_child(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(program_path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // If the parent kept this side open, the master would never report that the program has closed
  // its terminal, and closed_ would stay false.
  close(slave_fd);
  // read_output reads until EAGAIN, which would block forever on a blocking descriptor; type waits
  // with poll when the terminal is full.
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
}

PtyChild::~PtyChild() {
  // A stored exit status means the process has been reaped, and its number may by now belong to
  // another process, so nothing is signalled.
  if (pid_ > 0 && !exit_status_) {
    // The program leads its own session and process group.
    kill(-pid_, SIGKILL);
    // Reaches the child even if it has not yet got as far as login_tty, when no process group with
    // its number exists.
    kill(pid_, SIGKILL);
    int wait_status = 0;
    while (waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_fd_ >= 0) close(master_fd_);
}

termios PtyChild::current_modes() const {
  // On the master side the modes read are those of the terminal the
  // program had; they stay after the program has closed it.
  termios modes{};
  if (tcgetattr(master_fd_, &modes) != 0) fail_system("tcgetattr");
  return modes;
}

void PtyChild::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd ready{master_fd_, POLLOUT, 0};
      poll(&ready, 1, 100);
    } else if (written < 0 && errno != EINTR) {
      fail_system("writing to the program");
    }
  }
}

void PtyChild::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (ioctl(master_fd_, TIOCSWINSZ, &size) != 0) fail_system("TIOCSWINSZ");
}

void PtyChild::send_signal(int signal_number) {
  // After reaping, the number could name an unrelated process.
  if (!exit_status_) kill(pid_, signal_number);
}

bool PtyChild::read_output(std::chrono::milliseconds timeout, std::string& output) {
  if (closed_) {
    // Callers poll in loops until a deadline; the short sleep keeps them from spinning when poll
    // can no longer do the waiting.
    std::this_thread::sleep_for(std::min(timeout, std::chrono::milliseconds{10}));
    return false;
  }
  pollfd ready{master_fd_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
  bool got_bytes = false;
  std::array<char, 65536> buffer;
  // Only the first bytes are waited for. The loop then empties the terminal, so one call may
  // append more than one buffer.
  for (;;) {
    const ssize_t count = read(master_fd_, buffer.data(), buffer.size());
    if (count > 0) {
      output.append(buffer.data(), static_cast<size_t>(count));
      got_bytes = true;
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // EIO (or end of file): every holder of the terminal's other side has
      // closed it; what the program wrote has all been read.
      if (count == 0 || errno != EAGAIN) closed_ = true;
      break;
    }
  }
  return got_bytes;
}

bool PtyChild::reap(bool wait) {
  // A process can be waited for successfully only once, so later calls answer from the stored
  // status.
  if (exit_status_) return true;
  int wait_status = 0;
  pid_t result;
  do {
    result = waitpid(pid_, &wait_status, wait ? 0 : WNOHANG);
  } while (result < 0 && errno == EINTR);
  // Without waiting, waitpid returns 0 while the program still runs.
  if (result != pid_) return false;
  exit_status_ = status_from_wait(wait_status);
  return true;
}

}  // namespace kyn::e2e
