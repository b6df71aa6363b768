// A console that nobody sees, for timing a screen's work alone: it shows
// nothing, has no keys and sounds nothing, and its clock stands still (a
// wait moves it on at once), so nothing waits on it.
#pragma once

#include "console/console.h"
#include "console/still_clock.h"
#include "console/terminal.h"

namespace kyn {

class SilentConsole {
 public:
  SilentConsole() : console_(terminal_, clock_) {}
  Console& console() { return console_; }

 private:
  class NoTerminal final : public Terminal {
   public:
    void present(const ScreenBuffer&, Cursor) override {}
    std::string poll_key(std::chrono::milliseconds) override { return {}; }
    void flush_input() override {}
    void beep() override {}
  };
  NoTerminal terminal_;
  StillClock clock_;
  Console console_;
};

}  // namespace kyn
