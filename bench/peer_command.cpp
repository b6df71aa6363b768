/*
 * Runs a shell command line as a child process and times it on the steady clock. Directory, output
 * files and environment are handed over with the spawn, so this process keeps its own. run_peer
 * holds the strings and the pointer arrays made from them until the child has ended.
 */
#include "peer_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace kyn::bench {
namespace {

std::vector<std::string> c_locale_environment() {
  // The inherited LC_ALL is dropped below, so the child finds a single one; it outranks LANG and
  // the other LC_ variables, which may pass through.
  std::vector<std::string> environment = {"LC_ALL=C"};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!std::string_view(*variable).starts_with("LC_ALL=")) environment.emplace_back(*variable);
  }
  return environment;
}

// The pointers reach into `strings`, which must stay unchanged while they are in use. The closing
// null marks the array's end for posix_spawn.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

int wait_for(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR starts it again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("lost a shell command");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PeerRun run_peer(const std::string& command_line, const std::filesystem::path& dir,
                 const std::filesystem::path& output) {
  std::vector<std::string> arguments = {"/bin/sh", "-c", command_line};
  std::vector<std::string> environment = c_locale_environment();
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child only, so this process keeps its own directory.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // Actions run in the order added: a relative `output` is opened in `dir`.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start /bin/sh");
  const int status = wait_for(pid);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return {elapsed.count(), status};
}

std::string shell_quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace kyn::bench
