// A terminal that watches what a screen shows while it runs: it passes
// everything on to the scripted HeadlessTerminal and keeps a copy of every
// screen shown and of the screen shown at each beep (a search's failure
// line is gone again once the search returns). It can also run a step of
// the test just before a given poll, to change a file while a screen waits.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "support/headless_terminal.h"

namespace kyn::testing {

class WatchingTerminal final : public Terminal {
 public:
  explicit WatchingTerminal(HeadlessTerminal& keys) : keys_(keys) {}

  void present(const ScreenBuffer& screen, Cursor cursor) override;
  std::string poll_key(std::chrono::milliseconds timeout) override;
  bool key_waiting() override { return keys_.key_waiting(); }
  void flush_input() override { keys_.flush_input(); }
  void beep() override;

  // Runs `step` just before poll number `poll` (counted from 0).
  void run_before_poll(int poll, std::function<void()> step);

  // Every screen shown, oldest first.
  const std::vector<ScreenBuffer>& shown() const { return shown_; }
  // The screen shown when each beep sounded (a blank screen if none was yet).
  const std::vector<ScreenBuffer>& shown_at_beep() const { return shown_at_beep_; }

 private:
  HeadlessTerminal& keys_;
  std::vector<ScreenBuffer> shown_;
  std::vector<ScreenBuffer> shown_at_beep_;
  int polls_ = 0;
  int run_before_poll_ = -1;
  std::function<void()> step_;
};

}  // namespace kyn::testing
