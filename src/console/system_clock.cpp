#include <time.h>

#include <algorithm>
#include <thread>

#include "console/clock.h"

namespace kyn {

// The screens read the clock many times a second; the local calendar is
// worked out once per second and the microseconds added to it.
WallTime SystemClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  if (ts.tv_sec != converted_second_) {
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    converted_.year = local.tm_year + 1900;
    converted_.month = local.tm_mon + 1;
    converted_.day = local.tm_mday;
    // A leap second (tm_sec 60) is folded into the last second of the day.
    const std::int64_t seconds =
        std::min<std::int64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 86399);
    converted_.since_midnight = std::chrono::seconds(seconds);
    converted_second_ = ts.tv_sec;
  }
  WallTime t = converted_;
  t.since_midnight += std::chrono::microseconds(ts.tv_nsec / 1000);
  return t;
}

void SystemClock::sleep_for(std::chrono::microseconds duration) {
  if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

}  // namespace kyn
