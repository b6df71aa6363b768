// A console that nobody sees, for timing a screen's work alone: it shows
// nothing, has no keys and sounds nothing, and its clock stands still, so
// nothing waits on it.
#pragma once

#include "console/clock.h"
#include "console/console.h"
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
  class StillClock final : public Clock {
   public:
    WallTime now() override { return {}; }
    void sleep_for(std::chrono::microseconds) override {}
  };

  NoTerminal terminal_;
  StillClock clock_;
  Console console_;
};

}  // namespace kyn
