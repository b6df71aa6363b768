// What stops a command, with the message that says why; run_command gives
// it to the command's output and ends with exit_status::kFailed.
#pragma once

#include <string>

namespace kyn {

struct CommandFailed {
  std::string message;
};

}  // namespace kyn
