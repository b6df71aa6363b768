/*
 * Stores a copy of a screen before passing it on, so that a later beep can record the latest one,
 * and counts polls to time the test's step.
 */
#include "support/watching_terminal.h"

#include <utility>

namespace kyn::testing {

void WatchingTerminal::present(const ScreenBuffer& screen, Cursor cursor) {
  shown_.push_back(screen);
  keys_.present(screen, cursor);
}

std::string WatchingTerminal::poll_key(std::chrono::milliseconds timeout) {
  // Compared before the increment, so poll 0 is the first call.
  if (polls_ == run_before_poll_ && step_) step_();
  ++polls_;
  return keys_.poll_key(timeout);
}

void WatchingTerminal::beep() {
  shown_at_beep_.push_back(shown_.empty() ? ScreenBuffer() : shown_.back());
  keys_.beep();
}

void WatchingTerminal::run_before_poll(int poll, std::function<void()> step) {
  run_before_poll_ = poll;
  step_ = std::move(step);
}

}  // namespace kyn::testing
