#include <time.h>

#include <algorithm>
#include <thread>

#include "core/clock.h"

namespace kyn {

WallTime SystemClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  WallTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  // A leap second (tm_sec 60) is folded into the last second of the day.
  const std::int64_t seconds =
      std::min<std::int64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 86399);
  t.since_midnight = std::chrono::microseconds(seconds * 1'000'000 + ts.tv_nsec / 1000);
  return t;
}

void SystemClock::sleep_for(std::chrono::microseconds duration) {
  if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

}  // namespace kyn
