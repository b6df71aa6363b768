/*
 * Holds a date and a time of day in time_; sleeps and stepped readings both move it through
 * advance, which carries midnight into the date.
 */
#include "console/still_clock.h"

#include <cmath>

namespace kyn {

using std::chrono::microseconds;

StillClock::StillClock(int year, int month, int day, int hour, int minute, double second) {
  set(year, month, day, hour, minute, second);
}

void StillClock::set(int year, int month, int day, int hour, int minute, double second) {
  time_.year = year;
  time_.month = month;
  time_.day = day;
  time_.since_midnight = std::chrono::hours(hour) + std::chrono::minutes(minute) +
                         microseconds(std::llround(second * 1e6));
}

void StillClock::advance(microseconds duration) {
  constexpr microseconds kDay = std::chrono::hours(24);
  time_.since_midnight += duration;
  // One pass per midnight crossed: 23:00 plus 26 hours makes 49 hours, so two passes leave 01:00
  // two days later.
  while (time_.since_midnight >= kDay) {
    time_.since_midnight -= kDay;
    using namespace std::chrono;
    const year_month_day today{year{time_.year}, month{static_cast<unsigned>(time_.month)},
                               day{static_cast<unsigned>(time_.day)}};
    // Counting in sys_days carries month and year ends: 31 December 2026 gives 1 January 2027.
    const year_month_day tomorrow{sys_days{today} + days{1}};
    time_.year = static_cast<int>(tomorrow.year());
    time_.month = static_cast<int>(static_cast<unsigned>(tomorrow.month()));
    time_.day = static_cast<int>(static_cast<unsigned>(tomorrow.day()));
  }
}

WallTime StillClock::now() {
  // Copied before the step, so the first reading after set returns exactly the moment set.
  const WallTime reading = time_;
  advance(step_per_reading_);
  return reading;
}

}  // namespace kyn
