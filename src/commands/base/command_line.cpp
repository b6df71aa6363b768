/*
 * Carries out the -C options of a parsed command line by changing the working directory of the
 * whole process.
 */
#include "commands/base/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kyn {

// Stops at the first failure and stays in the directories already entered.
std::optional<std::string> enter_directories(const CommandLine& line) {
  for (const std::string& directory : line.directories) {
    if (::chdir(directory.c_str()) != 0)
      return "cannot enter " + directory + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace kyn
