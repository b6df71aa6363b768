// The program's command line. Without a command it runs its screens in the
// terminal; --help and --version answer on stdout and touch neither the
// terminal nor any file; --convert, --extract and --census do the screens'
// work on the files without a terminal, for scripts and scheduled jobs;
// --departments and --check show the department table in force and what
// is wrong in the text list; anything else is a usage error.
#pragma once

#include <string>
#include <vector>

namespace kyn {

enum class ProgramAction {
  kScreens,     // no command: the full-screen program
  kHelp,        // --help
  kVersion,     // --version
  kConvert,     // --convert
  kExtract,     // --extract [--print | --format FORMAT] CODE...
  kCensus,      // --census [--print | --format FORMAT]
  kQuery,       // --query TEXT...
  kUsageError,  // anything else

  // Commands that write nothing:
  kDepartments,  // --departments
  kCheck,        // --check
};

struct CommandLine {
  ProgramAction action = ProgramAction::kScreens;
  // The directories of -C DIR, in order: each is entered from the one
  // before, as `make -C` and `git -C` do.
  std::vector<std::string> directories;
  // The shape of what --extract or --census prints ("cc" or "text" for
  // --print); empty: only what was done.
  std::string format;
  std::vector<std::string> codes;  // for --extract: lower-cased (A-Z only), in order
  std::vector<std::string> texts;  // for --query
  std::string error;               // for a usage error: what was wrong
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The text of --help; the line of --version.
std::string help_text();
std::string version_line();
// The line a usage error ends with, after its message.
std::string usage_line();

// Answers --help, --version or a usage error (on stdout or stderr) and
// returns the exit status: 0, 1 when the answer could not be written, or 2
// for a usage error.
int answer_command_line(const CommandLine& command_line);

// Flushes what was written to stdout: `status` when it all went out, else 1
// after a message on stderr (a full disk, a closed pipe).
int finish_output(int status);

}  // namespace kyn
