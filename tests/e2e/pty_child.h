// A program started in a pseudo-terminal of its own: the process side of
// the end-to-end tests and of the benchmarks that run the real program.
// It knows nothing of what the output means; it hands the bytes on.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/child_process.h"

namespace kyn::e2e {

struct SessionOptions {
  int rows = 25;
  int columns = 80;
  // Added to (or replacing in) the environment the test runs in, after
  // TERM=xterm-256color and LANG=LC_ALL=C.UTF-8 have been set.
  std::vector<std::pair<std::string, std::string>> environment;
  // When set, the program's stderr goes to this file instead of the terminal.
  std::filesystem::path stderr_file;
  // When set, the program's stdout goes to this file instead of the terminal.
  std::filesystem::path stdout_file;
  // Standard input from /dev/null instead of the terminal.
  bool stdin_not_terminal = false;
};

class PtyChild {
 public:
  // Starts `program` with `arguments` in `working_dir`; throws
  // std::system_error when the terminal or the process cannot be made.
  PtyChild(const std::filesystem::path& program, const std::filesystem::path& working_dir,
           const SessionOptions& options, const std::vector<std::string>& arguments);
  // Kills the program and its process group if it still runs.
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  int pid() const { return pid_; }
  // The terminal's modes just before the program started, and now (the
  // terminal keeps the modes the program left after it ended).
  const termios& modes_before_start() const { return modes_before_; }
  termios current_modes() const;

  // Writes all of `bytes` to the program's terminal, as typed; nothing once
  // the program has closed it.
  void type(std::string_view bytes);
  // Sets the terminal's size, which sends SIGWINCH to the program.
  void resize(int rows, int columns);
  void send_signal(int signal_number);

  // Appends to `output` what the program wrote within `timeout`; false
  // when nothing came. Once every holder of the terminal has closed it,
  // closed() holds and no more output will come.
  bool read_output(std::chrono::milliseconds timeout, std::string& output);
  bool closed() const { return closed_; }

  // True once the program has ended (waiting for that when `wait`).
  bool reap(bool wait);
  const std::optional<ExitStatus>& exit_status() const { return exit_status_; }

 private:
  int master_fd_ = -1;
  pid_t pid_ = -1;
  bool closed_ = false;
  std::optional<ExitStatus> exit_status_;
  termios modes_before_{};
};

}  // namespace kyn::e2e
