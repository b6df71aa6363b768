#include "program_session.h"

#include <string>

#include "console/console.h"
#include "console/still_clock.h"
#include "program_loop.h"

namespace kyn::screens {
namespace {

// Monday 18 March 1996, the sample list's own date, at half past nine.
constexpr WallTime kSessionStart{1996, 3, 18, std::chrono::hours(9) + std::chrono::minutes(30)};
// Pauses follow the clock whatever the speed, and nothing pictured shows
// the speed, so the measurement is left out and the session stays the same
// from run to run.
constexpr double kSpeed = 1000;

}  // namespace

ScreenBuffer play_session(const std::vector<ScriptStep>& script) {
  StillClock clock(kSessionStart);
  ScriptedTerminal terminal(clock, script);
  Console console(terminal, clock);
  try {
    run_program(console, Settings{}, kSpeed);  // the built-in departments and contact
  } catch (const ScriptPlayed&) {
  }
  return console.screen();
}

}  // namespace kyn::screens
