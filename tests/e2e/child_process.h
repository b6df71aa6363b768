// Running the program under test as a child process: what it is given
// (arguments, environment, default signal handling), how long a test waits
// for it, and how it ended. Shared by the session in a pseudo-terminal and
// the run without one.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kyn::e2e {

// Generous enough for a start under AddressSanitizer on a busy machine; a
// program that works answers in a fraction of it.
inline constexpr std::chrono::milliseconds kDefaultTimeout{10000};

// How a process ended: an exit code, or the signal that ended it.
struct ExitStatus {
  int code = -1;
  int signal = 0;

  bool exited_with(int expected_code) const { return signal == 0 && code == expected_code; }
  bool operator==(const ExitStatus&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// The status waitpid reported, as an ExitStatus.
ExitStatus status_from_wait(int wait_status);

// The environment the program sees: the test's own, with the terminal type
// and a UTF-8 locale fixed, no LINES/COLUMNS that would override the
// window size curses reads from the terminal, XDG_CONFIG_HOME holding
// settings of the tests' own (empty: the built-in values, and the host's
// file out of force) and XDG_CACHE_HOME where nothing can be made; then
// `overrides`.
std::vector<std::string> program_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides);

// The argv or envp form of `strings`: pointers into them, then a null.
std::vector<char*> pointers_to(std::vector<std::string>& strings);

// In a freshly forked child: the signals a test runner may have ignored or
// blocked would be inherited through exec and change how the program ends.
void reset_signals_in_child();

// Throws std::system_error for errno, naming what failed.
[[noreturn]] void fail_system(const std::string& what);

// The time left until `deadline`, never below zero.
std::chrono::milliseconds remaining_until(std::chrono::steady_clock::time_point deadline);

}  // namespace kyn::e2e
