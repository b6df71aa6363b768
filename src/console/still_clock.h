// A clock that stands at a set moment and moves only when told to: when its
// owner moves it, when the program sleeps (at once, with no real time
// passing), and, if asked, by a set step at every reading. Screens run on it
// show the same time and date on every run, and their waits cost nothing:
// the tests, the tool that pictures the screens and the benchmarks use it.
#pragma once

#include <chrono>

#include "console/clock.h"

namespace kyn {

class StillClock final : public Clock {
 public:
  // Noon on an ordinary day: far enough from midnight that the seconds a
  // screen lets pass do not turn the date over.
  StillClock() = default;
  explicit StillClock(WallTime start) : time_(start) {}
  StillClock(int year, int month, int day, int hour = 12, int minute = 0, double second = 0);

  void set(int year, int month, int day, int hour = 12, int minute = 0, double second = 0);
  // Moves the time on, turning the date over at midnight.
  void advance(std::chrono::microseconds duration);
  // Each reading moves the time on by `step` after it is taken, as real
  // time passes between two readings.
  void set_step_per_reading(std::chrono::microseconds step) { step_per_reading_ = step; }

  WallTime now() override;
  void sleep_for(std::chrono::microseconds duration) override {
    slept_ += duration;
    advance(duration);
  }

  // The time now, without the step a reading takes.
  const WallTime& peek() const { return time_; }
  // All the time the program has slept on this clock.
  std::chrono::microseconds slept() const { return slept_; }

 private:
  WallTime time_{2026, 12, 21, std::chrono::hours(12)};
  std::chrono::microseconds step_per_reading_{0};
  std::chrono::microseconds slept_{0};
};

}  // namespace kyn
