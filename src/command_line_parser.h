// The program's command line taken apart. Without a command it runs its
// screens in the terminal; with one (a row of command_table.h) it runs
// that command; anything else is a usage error.
#pragma once

#include <string>
#include <vector>

#include "commands/base/command_line.h"

namespace kyn {

CommandLine parse_command_line(const std::vector<std::string>& arguments);

}  // namespace kyn
