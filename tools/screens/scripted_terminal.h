// A terminal that plays a script instead of reading a keyboard: keys, and
// pauses in which time passes with no key. When the script is played out,
// the next wait for a key throws ScriptPlayed; the screen then stands
// exactly as the program left it at that moment, ready to be pictured.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "console/still_clock.h"
#include "console/terminal.h"

namespace kyn::screens {

// Not a std::exception: no handler for errors may take it for one.
struct ScriptPlayed {};

// Time passing with no key, as the console's waits for keys see it.
struct Pause {
  std::chrono::milliseconds length;
};
// A key string as the console delivers it, or a pause.
using ScriptStep = std::variant<std::string, Pause>;

class ScriptedTerminal final : public Terminal {
 public:
  ScriptedTerminal(StillClock& clock, const std::vector<ScriptStep>& script)
      : clock_(clock), steps_(script.begin(), script.end()) {}

  // The console's model is what gets pictured; there is nothing to show.
  void present(const ScreenBuffer&, Cursor) override {}
  std::string poll_key(std::chrono::milliseconds timeout) override;
  bool key_waiting() override;
  // Scripted keys are typed when their turn comes, never ahead.
  void flush_input() override {}
  void beep() override {}

 private:
  StillClock& clock_;
  std::deque<ScriptStep> steps_;
  std::chrono::microseconds paused_{0};  // of the pause at the front
};

}  // namespace kyn::screens
