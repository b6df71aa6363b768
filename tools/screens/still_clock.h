// The clock of a scripted session: it stands at a set moment and moves only
// when the script lets time pass or the program sleeps, so every run of a
// session shows the same time of day and the same date.
#pragma once

#include <chrono>

#include "console/clock.h"

namespace kyn::screens {

class StillClock final : public Clock {
 public:
  explicit StillClock(WallTime start) : time_(start) {}

  WallTime now() override { return time_; }
  void sleep_for(std::chrono::microseconds duration) override { advance(duration); }

  // A session lasts seconds and starts far from midnight, so the date
  // never has to turn over.
  void advance(std::chrono::microseconds duration) { time_.since_midnight += duration; }

 private:
  WallTime time_;
};

}  // namespace kyn::screens
