// Processes for tests of what the program does about other runs.
#pragma once

#include <sys/types.h>

namespace kyn::testing {

// The number of a process that has just ended, so no process has it.
pid_t ended_process();

}  // namespace kyn::testing
