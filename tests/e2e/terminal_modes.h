// Whether the program gave the terminal back as it found it: the terminal
// modes compared flag by flag, and the escape sequences it wrote last.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "e2e/pty_session.h"

namespace kyn::e2e {

// Empty when the modes a full-screen program changes (canonical input,
// echo, signal keys, flow control, output processing, control characters)
// are the same in both; otherwise the names of the ones that differ.
std::string mode_differences(const termios& before, const termios& after);

// The terminal as the program found it: the same modes, the alternate
// screen left, the cursor shown, and the output ending with the sequences
// that do it (rmcup, cnorm) rather than going back into full-screen mode.
::testing::AssertionResult terminal_given_back(const PtySession& session);

}  // namespace kyn::e2e
