/*
 * Starts the program with a library preloaded that logs or disturbs its file calls, and reads that
 * log back. One list of variables serves both ways of starting: as pairs for a terminal session,
 * and as arguments to env for a piped run. The log is read once the run is over.
 */
#include "e2e/file_calls_run.h"

#include <cstdlib>
#include <fstream>
#include <regex>

#include "e2e/program_fixtures.h"

namespace kyn::e2e {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, std::string>> file_calls_environment(
    const std::vector<std::string>& settings) {
  // The sanitizers' runtime wants to come first among the libraries; the
  // preloaded library comes before it here, and asks nothing of it.
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  std::vector<std::pair<std::string, std::string>> environment = {
      {"LD_PRELOAD", KYN_FILE_CALLS_LIBRARY},
      {"ASAN_OPTIONS",
       std::string(asan_options ? asan_options : "") + ":verify_asan_link_order=0"}};
  for (const std::string& setting : settings) {
    // Split at the first '=', so a value may hold more of them; a setting needs at least one.
    const std::size_t equals = setting.find('=');
    environment.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
  }
  return environment;
}

PipedRun run_with_file_calls(const fs::path& dir, const std::vector<std::string>& settings,
                             const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  for (const auto& [name, value] : file_calls_environment(settings))
    command.push_back(name + "=" + value);
  // env takes the leading NAME=value operands as variables and the next operand as the program, so
  // the order here is fixed.
  command.push_back(kyn_list_program().string());
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_without_terminal("/usr/bin/env", dir, {}, kDefaultTimeout, command);
}

std::vector<std::string> logged_calls(const fs::path& log) {
  static const std::regex numbers(R"(\.[0-9]+\.[0-9]+\.tmp)");
  std::vector<std::string> calls;
  // A log that cannot be opened gives an empty list, not an error.
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);)
    calls.push_back(std::regex_replace(line, numbers, ".PID.N.tmp"));
  return calls;
}

}  // namespace kyn::e2e
