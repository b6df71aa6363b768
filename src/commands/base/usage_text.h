// The texts that tell of the commands, made from their rows: the usage
// line, --help (the F1 window's text is another, widgets/help_text.h) and
// the line of --version.
#pragma once

#include <span>
#include <string>

#include "commands/base/command.h"

namespace kyn {

// The line a usage error ends with, after its message, naming `commands`
// in their places.
std::string usage_line(std::span<const Command* const> commands);

// The text of --help: the usage line, then `commands` in their sections.
std::string command_help_text(std::span<const Command* const> commands);

std::string version_line();

}  // namespace kyn
