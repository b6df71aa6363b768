// A command line taken apart: the command it names and what follows it.
// The parser (command_line_parser.h) makes it; the commands read it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kyn {

struct Command;

struct CommandLine {
  // nullptr: no command, the full-screen program (or a usage error before
  // the command). A usage error after it is the command's to give.
  const Command* command = nullptr;
  // The directories of -C DIR, in order: each is entered from the one
  // before, as `make -C` and `git -C` do.
  std::vector<std::string> directories;
  // The shape of what the command prints ("cc" or "text" for --print);
  // empty: only what was done.
  std::string format;
  std::vector<std::string> codes;    // department codes: lower-cased (A-Z only), in order
  std::vector<std::string> texts;    // texts to look for
  std::vector<std::string> options;  // the command's options given, in order
  std::string source;                // its SOURCE
  std::string error;                 // for a usage error: what was wrong

  bool usage_error() const { return !error.empty(); }
};

// Enters the directories of -C, each from the one before; what stood in
// the way, for a message, or nothing.
std::optional<std::string> enter_directories(const CommandLine& line);

}  // namespace kyn
