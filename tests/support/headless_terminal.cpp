/*
 * Feeds a screen loop from two queues: keys typed ahead go out first, then the script's steps from
 * the front, and each poll moves the clock before it looks at either.
 */
#include "support/headless_terminal.h"

#include "text/cp437.h"

namespace kyn::testing {

void HeadlessTerminal::script(std::vector<ScriptStep> steps) {
  for (auto& step : steps) steps_.push_back(std::move(step));
}

void HeadlessTerminal::type(std::string_view utf8) {
  for (char byte : cp437::from_utf8(utf8)) steps_.emplace_back(std::string(1, byte));
}

void HeadlessTerminal::present(const ScreenBuffer&, Cursor cursor) {
  ++presents_;
  last_cursor_ = cursor;
}

bool HeadlessTerminal::key_waiting() {
  return !waiting_.empty() ||
         (!steps_.empty() && std::holds_alternative<std::string>(steps_.front()));
}

std::string HeadlessTerminal::poll_key(std::chrono::milliseconds) {
  clock_.advance(step_per_poll_);
  if (!waiting_.empty()) {
    std::string key = waiting_.front();
    waiting_.pop_front();
    return key;
  }
  if (steps_.empty()) throw ScriptEnded();
  ScriptStep& step = steps_.front();
  if (auto* idle = std::get_if<Idle>(&step)) {
    // The count runs down in place at the front of the queue: Idle{2} gives two empty polls, and
    // Idle{0} still gives one.
    if (--idle->polls <= 0) steps_.pop_front();
    return {};
  }
  // Copied out before pop_front destroys the step.
  std::string key = std::get<std::string>(step);
  steps_.pop_front();
  return key;
}

void HeadlessTerminal::flush_input() {
  ++flushes_;
  waiting_.clear();
}

}  // namespace kyn::testing
