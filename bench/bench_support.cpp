/*
 * Gives a benchmark a scratch working directory, starts other commands with their output in a
 * file, and reduces timings to a median. An EnteredScratchDir changes the working directory of the
 * whole process, so relative names, including the output path given to run_with_output, resolve
 * inside it until it is destroyed. bench_main turns an exception thrown by the benchmark into exit
 * status 1.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace kyn::bench {

namespace fs = std::filesystem;

EnteredScratchDir::EnteredScratchDir(const std::string& name_prefix) {
  std::string name = (fs::temp_directory_path() / (name_prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so path_ is set only afterwards.
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make " + name);
  path_ = name;
  previous_ = fs::current_path();
  fs::current_path(path_);
}

EnteredScratchDir::~EnteredScratchDir() {
  std::error_code ignored;
  // Leave the directory before deleting it; the error_code overloads keep the destructor from
  // throwing.
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

int run_with_output(const std::vector<std::string>& arguments, const char* output,
                    PeerLocale locale) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  if (locale == PeerLocale::kC) environment.push_back("LC_ALL=C");
  for (char** variable = environ; *variable != nullptr; ++variable) {
    // LC_ALL overrides LANG and the other LC_ variables, so dropping the inherited one leaves just
    // the entry added above.
    if (locale == PeerLocale::kC && std::string_view(*variable).starts_with("LC_ALL=")) continue;
    environment.push_back(*variable);
  }
  // Pointers are taken only once environment is complete, since its growth could move the strings.
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + arguments[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  // An even count averages the middle two: 1, 2, 3, 4 gives 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int bench_main(const char* name, int argc, char** argv, int usual, int fewest, int (*bench)(int)) {
  try {
    // atoi gives 0 for text that is no number, which becomes `fewest`.
    return bench(argc > 1 ? std::max(fewest, std::atoi(argv[1])) : usual);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
    return 1;
  }
}

}  // namespace kyn::bench
