// --census: the staff of every department counted into the census's two
// files, as the screen writes them; with --print or --format, the report
// or the counts printed too.
#pragma once

#include "commands/base/command.h"

namespace kyn {

extern const Command kCensusCommand;

}  // namespace kyn
