// --query: the entries that hold every text, answered as a mail program's
// query command reads them.
#pragma once

#include "commands/base/command.h"

namespace kyn {

extern const Command kQueryCommand;

}  // namespace kyn
