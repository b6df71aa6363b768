// --help: the text that tells of every command, on stdout.
#pragma once

#include "commands/base/command.h"

namespace kyn {

extern const Command kHelpCommand;

}  // namespace kyn
