// --version: the program's name and version, on stdout.
#pragma once

#include "commands/base/command.h"

namespace kyn {

extern const Command kVersionCommand;

}  // namespace kyn
