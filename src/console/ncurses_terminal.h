// The real terminal, over ncursesw: shows the screen model with the PC's 16
// colours and code page 437 glyphs (or, where the character set is not
// UTF-8, their line-drawing and plain-letter stand-ins), delivers keys as PC
// key strings, and restores the terminal when it is destroyed. The only
// file that knows curses. A terminal smaller than 80x25 shows a message
// instead of the screen until it is made large enough.
#pragma once

#include <memory>
#include <stdexcept>

#include "console/terminal.h"

namespace kyn {

struct NotATerminal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A terminal type that cannot show a full screen: one that cannot place
// the cursor, or one the terminal database does not know.
struct UnusableTerminal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class NcursesTerminal final : public Terminal {
 public:
  // Throws NotATerminal when standard input or output is not a terminal,
  // UnusableTerminal when its type cannot show a full screen (both before
  // anything is written to it or its modes are changed), and
  // std::runtime_error when curses cannot start on it.
  NcursesTerminal();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const ScreenBuffer& screen, Cursor cursor) override;
  std::string poll_key(std::chrono::milliseconds timeout) override;
  bool key_waiting() override;
  void flush_input() override;
  void beep() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kyn
