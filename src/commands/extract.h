// --extract: the addresses of 1 to 20 departments, by the code in their
// addresses, into the extraction's three files, as the screen writes them;
// with --print or --format, the hits printed too.
#pragma once

#include "commands/base/command.h"

namespace kyn {

extern const Command kExtractCommand;

}  // namespace kyn
