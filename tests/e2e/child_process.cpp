#include "e2e/child_process.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>

extern char** environ;

namespace kyn::e2e {

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  if (status.signal != 0) {
    return out << "ended by signal " << status.signal << " (" << strsignal(status.signal) << ")";
  }
  return out << "exit status " << status.code;
}

ExitStatus status_from_wait(int wait_status) {
  // Exit code 2 gives {2, 0} and death by signal 9 gives {-1, 9}. The status must be that of a
  // process that has ended, not merely stopped.
  if (WIFSIGNALED(wait_status)) return ExitStatus{-1, WTERMSIG(wait_status)};
  return ExitStatus{WEXITSTATUS(wait_status), 0};
}

namespace {

// The programs' own user settings: an empty kyn-list.toml, which gives the
// built-in values and, being the user's, keeps the host's settings out of
// force (those of the build's host directory, which name a keeper's list).
// Made once, before any child is forked, and removed when the process that
// made it ends.
class OwnSettings {
 public:
  OwnSettings() : maker_(::getpid()) {
    std::string pattern = (fs::temp_directory_path() / "kyn-e2e-settings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail_system("mkdtemp " + pattern);
    config_home_ = pattern;
    fs::create_directory(config_home_ / "kyn-list");
    std::ofstream(config_home_ / "kyn-list" / "kyn-list.toml")
        << "# The tests' own settings: the built-in values.\n";
    // Read by the runs as another user too.
    fs::permissions(config_home_, fs::perms(0755));
  }
  ~OwnSettings() {
    std::error_code ignored;
    if (::getpid() == maker_) fs::remove_all(config_home_, ignored);
  }
  OwnSettings(const OwnSettings&) = delete;
  OwnSettings& operator=(const OwnSettings&) = delete;

  const fs::path& config_home() const { return config_home_; }

 private:
  pid_t maker_;
  fs::path config_home_;
};

const fs::path& own_config_home() {
  static const OwnSettings settings;
  return settings.config_home();
}

}  // namespace

std::vector<std::string> program_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text{*entry};
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    variables[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
  }
  variables.erase("LINES");
  variables.erase("COLUMNS");
  variables["TERM"] = "xterm-256color";
  variables["LANG"] = "C.UTF-8";
  variables["LC_ALL"] = "C.UTF-8";
  // Neither the settings nor the copies of lists of whoever runs the tests
  // or of the host: settings of the tests' own, and no directory can be
  // made under /dev/null.
  variables["XDG_CONFIG_HOME"] = own_config_home().string();
  variables["XDG_CACHE_HOME"] = "/dev/null/cache";
  for (const auto& [name, value] : overrides) variables[name] = value;
  std::vector<std::string> result;
  for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
  return result;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& text : strings) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

void reset_signals_in_child() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGWINCH, SIGTSTP,
                            SIGTTIN, SIGTTOU, SIGALRM}) {
    sigaction(signal_number, &default_action, nullptr);
  }
  // The signal mask survives exec too, so it is emptied separately from the handlers.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void fail_system(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::chrono::milliseconds remaining_until(std::chrono::steady_clock::time_point deadline) {
  // The cast drops fractions: 0.9 ms left counts as 0.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds{0});
}

}  // namespace kyn::e2e
