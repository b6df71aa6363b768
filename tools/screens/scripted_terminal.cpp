#include "scripted_terminal.h"

#include <algorithm>

namespace kyn::screens {
namespace {

// Keys come one after the other, as from a quick typist.
constexpr std::chrono::milliseconds kKeyInterval{1};
// Every poll in a pause lets some time pass, however short its timeout.
constexpr std::chrono::milliseconds kShortestWait{1};

}  // namespace

std::string ScriptedTerminal::poll_key(std::chrono::milliseconds timeout) {
  if (steps_.empty()) throw ScriptPlayed{};
  if (const auto* pause = std::get_if<Pause>(&steps_.front())) {
    const std::chrono::microseconds left = pause->length - paused_;
    const std::chrono::microseconds wait =
        std::min<std::chrono::microseconds>(std::max(timeout, kShortestWait), left);
    clock_.advance(wait);
    paused_ += wait;
    if (paused_ >= pause->length) {
      steps_.pop_front();
      paused_ = {};
    }
    return {};
  }
  clock_.advance(kKeyInterval);
  std::string key = std::get<std::string>(steps_.front());
  steps_.pop_front();
  return key;
}

bool ScriptedTerminal::key_waiting() {
  return !steps_.empty() && std::holds_alternative<std::string>(steps_.front());
}

}  // namespace kyn::screens
