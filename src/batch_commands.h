// The commands that do the screens' work without a terminal: --convert,
// --extract and --census, in the directory -C names. Each writes exactly the
// files the screens write, says in one line what it did (or prints the
// addresses or the report with --print), and never touches the terminal.
// --departments and --check print the department table in force and what
// is wrong in the text list, and write nothing. Every one reads the
// settings file first.
#pragma once

#include "command_line.h"

namespace kyn {

// Runs the command; returns the exit status: 0 done, 1 when the lists, the
// settings or a file stood in the way (a message on stderr), 2 for a usage
// error; --check gives 1 when it finds anything, 2 without a list to check.
int run_batch_command(const CommandLine& command_line);

}  // namespace kyn
