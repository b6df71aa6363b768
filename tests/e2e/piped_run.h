// The program run with pipes for stdin, stdout and stderr and no
// controlling terminal at all, as when its output is redirected or it is
// started from a service. The run is bounded: a program still running at
// the timeout is killed.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/child_process.h"

namespace kyn::e2e {

struct PipedRun {
  std::string stdout_bytes;
  std::string stderr_bytes;
  std::optional<ExitStatus> status;  // nothing: still ran at the timeout
};

PipedRun run_without_terminal(const std::filesystem::path& program,
                              const std::filesystem::path& working_dir,
                              std::string_view stdin_bytes = {},
                              std::chrono::milliseconds timeout = kDefaultTimeout,
                              const std::vector<std::string>& arguments = {});

}  // namespace kyn::e2e
