// A clock for tests: it moves only when the test moves it, when the program
// sleeps, and by a set step at every reading (0 unless a test sets it).
#pragma once

#include <chrono>

#include "console/clock.h"

namespace kyn::testing {

class FakeClock final : public Clock {
 public:
  FakeClock() = default;
  FakeClock(int year, int month, int day, int hour = 12, int minute = 0, double second = 0);

  void set(int year, int month, int day, int hour = 12, int minute = 0, double second = 0);
  void advance(std::chrono::microseconds duration);
  void set_step_per_reading(std::chrono::microseconds step) { step_per_reading_ = step; }

  WallTime now() override;
  void sleep_for(std::chrono::microseconds duration) override {
    slept_ += duration;
    advance(duration);
  }

  const WallTime& peek() const { return time_; }
  std::chrono::microseconds slept() const { return slept_; }

 private:
  WallTime time_{2026, 12, 21, std::chrono::hours(12)};
  std::chrono::microseconds step_per_reading_{0};
  std::chrono::microseconds slept_{0};
};

}  // namespace kyn::testing
