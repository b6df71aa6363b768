// A terminal for tests: keys come from a script, one per poll; a script step
// may also be a number of empty polls (time passing with no key). When the
// script runs out the next poll throws ScriptEnded, which ends any screen
// loop under test, so no test can hang. Each poll moves the still clock by a
// set step, and keys "typed ahead" wait in a buffer that flush_input empties.
#pragma once

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "console/still_clock.h"
#include "console/terminal.h"

namespace kyn::testing {

struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the key script ran out") {}
};

// A script step: a key string, or Idle{n}: n polls that find no key.
struct Idle {
  int polls = 1;
};
using ScriptStep = std::variant<std::string, Idle>;

class HeadlessTerminal final : public Terminal {
 public:
  explicit HeadlessTerminal(StillClock& clock,
                            std::chrono::microseconds step_per_poll = std::chrono::milliseconds(1))
      : clock_(clock), step_per_poll_(step_per_poll) {}

  // Appends steps to the script. Plain strings are keys; "\0H"-style keys
  // need std::string with a length (use the constants of core/terminal.h).
  void script(std::vector<ScriptStep> steps);
  void key(const std::string& key) { script({key}); }
  // Types UTF-8 text as code page 437 key strings, one per character.
  void type(std::string_view utf8);
  // Keys already waiting before the next poll; flush_input drops them.
  void type_ahead(const std::string& key) { waiting_.push_back(key); }

  void present(const ScreenBuffer& screen, Cursor cursor) override;
  std::string poll_key(std::chrono::milliseconds timeout) override;
  // A key typed ahead, or a key as the script's next step: keys that follow
  // each other in the script arrive as fast as a held-down key.
  bool key_waiting() override;
  void flush_input() override;
  void beep() override { ++beeps_; }

  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  int flushes() const { return flushes_; }
  std::size_t steps_left() const { return steps_.size() + waiting_.size(); }
  const Cursor& last_cursor() const { return last_cursor_; }

 private:
  StillClock& clock_;
  std::chrono::microseconds step_per_poll_;
  std::deque<ScriptStep> steps_;
  std::deque<std::string> waiting_;
  int beeps_ = 0;
  int presents_ = 0;
  int flushes_ = 0;
  Cursor last_cursor_{};
};

}  // namespace kyn::testing
