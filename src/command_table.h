// Every command of the command line, as a list of their rows
// (commands/base/command.h), each in the file of its command.
#pragma once

#include <span>
#include <string_view>

#include "commands/base/command.h"

namespace kyn {

// In the order of --help.
std::span<const Command* const> commands();

// The command `word` names, or nullptr.
const Command* command_named(std::string_view word);

}  // namespace kyn
