// The wall clock the console reads: the local date and the time since local
// midnight. Injected so that screens can be tested with a clock that moves
// only when the test moves it.
#pragma once

#include <chrono>
#include <cstdint>

namespace kyn {

struct WallTime {
  int year = 2000;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  std::chrono::microseconds since_midnight{0};
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime now() = 0;
  virtual void sleep_for(std::chrono::microseconds duration) = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
 public:
  WallTime now() override;
  void sleep_for(std::chrono::microseconds duration) override;

 private:
  std::int64_t converted_second_ = -1;  // the second `converted_` holds
  WallTime converted_{};
};

}  // namespace kyn
