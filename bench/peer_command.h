// The shell commands a user would type instead of the program, run as the
// user runs them: one /bin/sh command line in the list's directory, in the
// C locale (the lists are code page 437, which grep would otherwise take
// for a binary file), timed from the start of the shell to its end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kyn::bench {

struct PeerRun {
  double seconds = 0;
  int exit_status = -1;  // -1 when a signal ended it
};

// Runs `command_line` in `dir` with its standard output going to the file
// `output` (a real file: GNU grep stops at its first match when its output
// is /dev/null, as if -q were given) and its diagnostics to /dev/null.
PeerRun run_peer(const std::string& command_line, const std::filesystem::path& dir,
                 const std::filesystem::path& output);

// `text` in single quotes for the shell.
std::string shell_quoted(std::string_view text);

}  // namespace kyn::bench
