// The program's command line. Without arguments it runs its screens in the
// terminal; --help and --version answer on stdout and touch neither the
// terminal nor any file; anything else is a usage error.
#pragma once

#include <string>
#include <vector>

namespace kyn {

enum class ProgramAction {
  kScreens,     // no arguments: the full-screen program
  kHelp,        // --help
  kVersion,     // --version
  kUsageError,  // anything else
};

struct CommandLine {
  ProgramAction action = ProgramAction::kScreens;
  std::string error;  // for a usage error: what was wrong
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The text of --help; the line of --version.
std::string help_text();
std::string version_line();
// The one line a usage error ends with, after its message.
std::string usage_line();

// Answers --help, --version or a usage error (on stdout or stderr) and
// returns the exit status: 0, or 2 for a usage error.
int answer_command_line(const CommandLine& command_line);

}  // namespace kyn
