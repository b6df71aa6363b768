// The commands that do the screens' work without a terminal: --convert,
// --extract and --census, in the directory -C names. Each writes exactly the
// files the screens write, says in one line what it did (or prints the
// addresses or the report with --print), and never touches the terminal.
#pragma once

#include "command_line.h"

namespace kyn {

// Runs the command; returns the exit status: 0 done, 1 when the lists or a
// file stood in the way (a message on stderr), 2 for a usage error.
int run_batch_command(const CommandLine& command_line);

}  // namespace kyn
