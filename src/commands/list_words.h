// --list-words, for the bash completion and not for people (neither
// --help nor the usage line names it): every word the command line takes,
// so that the completion keeps no list of its own, as git's completion
// asks git for its commands.
#pragma once

#include "commands/base/command.h"

namespace kyn {

extern const Command kListWordsCommand;

}  // namespace kyn
