// Runs the command a command line names, after the set-up its row asks
// for, handing it the output its messages go to; or answers the line's
// usage error.
#pragma once

#include "commands/base/command_line.h"

namespace kyn {

// Returns the exit status (exit_status.h).
int run_command(const CommandLine& command_line);

}  // namespace kyn
