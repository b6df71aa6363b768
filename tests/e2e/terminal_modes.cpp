/*
 * Judges whether a program gave the terminal back as it found it, from the termios settings before
 * and after and from the escape sequences it sent. terminal_given_back compares the settings
 * first, then looks at the alternate screen, the cursor and the cursor keys, and reports the first
 * of these that fails. A mode switched by sequences counts as restored if its last "off" came
 * after its last "on".
 */
#include "e2e/terminal_modes.h"

#include <string_view>

namespace kyn::e2e {

namespace {

struct NamedFlag {
  const char* name;
  // A pointer to member, so that one loop can cover flags kept in different words of termios.
  tcflag_t termios::*field;
  tcflag_t mask;
};

const NamedFlag kWatchedFlags[] = {
    {"ICRNL", &termios::c_iflag, ICRNL},     {"INLCR", &termios::c_iflag, INLCR},
    {"IGNCR", &termios::c_iflag, IGNCR},     {"IXON", &termios::c_iflag, IXON},
    {"IXOFF", &termios::c_iflag, IXOFF},     {"ISTRIP", &termios::c_iflag, ISTRIP},
    {"BRKINT", &termios::c_iflag, BRKINT},   {"INPCK", &termios::c_iflag, INPCK},
    {"IUTF8", &termios::c_iflag, IUTF8},     {"OPOST", &termios::c_oflag, OPOST},
    {"ONLCR", &termios::c_oflag, ONLCR},     {"ICANON", &termios::c_lflag, ICANON},
    {"ECHO", &termios::c_lflag, ECHO},       {"ECHOE", &termios::c_lflag, ECHOE},
    {"ECHOK", &termios::c_lflag, ECHOK},     {"ECHONL", &termios::c_lflag, ECHONL},
    {"ECHOCTL", &termios::c_lflag, ECHOCTL}, {"ECHOKE", &termios::c_lflag, ECHOKE},
    {"ISIG", &termios::c_lflag, ISIG},       {"IEXTEN", &termios::c_lflag, IEXTEN},
    {"NOFLSH", &termios::c_lflag, NOFLSH},   {"TOSTOP", &termios::c_lflag, TOSTOP},
    {"CSIZE", &termios::c_cflag, CSIZE},     {"PARENB", &termios::c_cflag, PARENB},
    {"CREAD", &termios::c_cflag, CREAD},
};

struct NamedControl {
  const char* name;
  // The position in c_cc.
  int index;
};

const NamedControl kWatchedControls[] = {
    {"VINTR", VINTR},   {"VQUIT", VQUIT}, {"VERASE", VERASE}, {"VKILL", VKILL}, {"VEOF", VEOF},
    {"VSTART", VSTART}, {"VSTOP", VSTOP}, {"VSUSP", VSUSP},   {"VMIN", VMIN},   {"VTIME", VTIME},
};

// True when `leave` was written after the last `enter` (or `enter` never was).
bool last_one_wins(const std::string& output, std::string_view enter, std::string_view leave) {
  const auto entered = output.rfind(enter);
  if (entered == std::string::npos) return true;
  // A missing `leave` has to be ruled out explicitly: npos is greater than any position and would
  // pass the comparison. With `enter` at 10 and `leave` at 50 the result is true; another `enter`
  // at 90 makes it false.
  const auto left = output.rfind(leave);
  return left != std::string::npos && left > entered;
}

}  // namespace

std::string mode_differences(const termios& before, const termios& after) {
  std::string differences;
  for (const auto& flag : kWatchedFlags) {
    const tcflag_t was = before.*flag.field & flag.mask;
    const tcflag_t is = after.*flag.field & flag.mask;
    // The masked values are compared, not their truth, because CSIZE covers more than one bit and
    // can change from one nonzero value to another.
    if (was == is) continue;
    if (!differences.empty()) differences += ", ";
    differences += flag.name;
    differences += (is == 0 ? " now off" : " now on");
  }
  for (const auto& control : kWatchedControls) {
    if (before.c_cc[control.index] == after.c_cc[control.index]) continue;
    if (!differences.empty()) differences += ", ";
    // The characters are given as numbers since many are unprintable; a changed interrupt key
    // might read "VINTR 3 -> 0".
    differences += std::string(control.name) + " " + std::to_string(before.c_cc[control.index]) +
                   " -> " + std::to_string(after.c_cc[control.index]);
  }
  // Empty when nothing watched has changed, which callers use as the test for equality.
  return differences;
}

::testing::AssertionResult terminal_given_back(const PtySession& session) {
  const std::string differences =
      mode_differences(session.modes_before_start(), session.current_modes());
  if (!differences.empty()) {
    return ::testing::AssertionFailure() << "terminal modes not restored: " << differences;
  }
  const std::string& output = session.raw_output();
  // Both the emulator's present state and the order of the bytes must agree that the normal screen
  // is back.
  if (session.alternate_screen() || !last_one_wins(output, "\x1b[?1049h", "\x1b[?1049l")) {
    return ::testing::AssertionFailure() << "the alternate screen was not left\n"
                                         << session.screen_dump();
  }
  // Told by the bytes, not by the emulator: libvterm keeps the cursor's
  // visibility in the slot of a cursor save (ESC 7), which curses uses
  // around scrolling, and gives it back on leaving the alternate screen;
  // xterm keeps no visibility there.
  if (!last_one_wins(output, "\x1b[?25l", "\x1b[?25h")) {
    // Gives the offset of the last occurrence, so that the message shows which of the two
    // sequences came last or was never sent.
    const auto position = [&](std::string_view sequence) {
      const auto found = output.rfind(sequence);
      return found == std::string::npos ? std::string("never") : "at byte " + std::to_string(found);
    };
    return ::testing::AssertionFailure()
           << "the cursor was left hidden: last hidden " << position("\x1b[?25l") << ", last shown "
           << position("\x1b[?25h") << " of " << output.size() << " bytes";
  }
  // In application mode the arrow keys send other sequences, which would confuse the next program
  // using the terminal.
  if (!last_one_wins(output, "\x1b[?1h", "\x1b[?1l")) {
    return ::testing::AssertionFailure() << "the cursor keys were left in application mode";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kyn::e2e
