// The program's command line. Without a command it runs its screens in the
// terminal; with one (a row of command_table.h) it runs that command;
// anything else is a usage error.
#pragma once

#include <string>
#include <vector>

#include "command_table.h"

namespace kyn {

struct CommandLine {
  // nullptr: no command, the full-screen program (or a usage error).
  const Command* command = nullptr;
  // The directories of -C DIR, in order: each is entered from the one
  // before, as `make -C` and `git -C` do.
  std::vector<std::string> directories;
  // The shape of what --extract or --census prints ("cc" or "text" for
  // --print); empty: only what was done.
  std::string format;
  std::vector<std::string> codes;  // for --extract: lower-cased (A-Z only), in order
  std::vector<std::string> texts;  // for --query
  std::vector<std::string> options;  // for --import: its options given, in order
  std::string source;                // for --import: its SOURCE
  std::string error;               // for a usage error: what was wrong

  bool usage_error() const { return !error.empty(); }
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The text of --help (the F1 window's text is another, widgets/help_text.h);
// the line of --version.
std::string command_help_text();
std::string version_line();
// The line a usage error ends with, after its message.
std::string usage_line();

// --help and --version: print the answer on stdout.
int answer_help(const CommandLine& command_line, const Settings& settings);
int answer_version(const CommandLine& command_line, const Settings& settings);

// The message of a usage error and the usage line, on stderr; returns
// exit_status::kUsageError.
int answer_usage_error(const CommandLine& command_line);

// Flushes what was written to stdout: `status` when it all went out, else
// exit_status::kFailed after a message on stderr (a full disk, a closed
// pipe).
int finish_output(int status);

}  // namespace kyn
