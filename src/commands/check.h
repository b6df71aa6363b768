// --check: what is wrong in the text list and the settings file, one
// finding a line, before the conversion takes the list up.
#pragma once

#include "commands/base/command.h"

namespace kyn {

extern const Command kCheckCommand;

}  // namespace kyn
