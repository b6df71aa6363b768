// The program run as a command with the file-call library preloaded
// (tests/preload/file_calls.cpp): its file calls logged, delayed, failed or
// turned into a kill at a chosen moment.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/piped_run.h"

namespace kyn::e2e {

// The variables that preload the library, then `settings`, the library's
// variables ("KYN_FILE_CALLS_KILL=rename:2"), for a session in a
// pseudo-terminal.
std::vector<std::pair<std::string, std::string>> file_calls_environment(
    const std::vector<std::string>& settings);

// `settings` are the library's variables, as above;
// `arguments` the program's.
PipedRun run_with_file_calls(const std::filesystem::path& dir,
                             const std::vector<std::string>& settings,
                             const std::vector<std::string>& arguments);

// The calls a run logged (KYN_FILE_CALLS_LOG), one a line, with the two
// numbers in a temporary file's name written "PID" and "N":
// ".KYN-DEPT.@.PID.N.tmp".
std::vector<std::string> logged_calls(const std::filesystem::path& log);

}  // namespace kyn::e2e
