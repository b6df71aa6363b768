// Today's date with its weekday and month spelled out, written at a given
// place: " Monday  21 December 2026 ". The weekday is worked out by counting
// the days from the date to 31 December 2080, a Tuesday, so dates after that
// day cannot be shown and give "ERROR IN DATE     " in light red instead.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace kyn {

// Made empty by the caller; every drawing fills them again before use.
struct CalendarTables {
  std::array<std::int16_t, 13> month_days{};      // 1-12; entry 0 unused
  std::array<std::string, 13> month_names;        // 1-12; entry 0 unused
  std::array<std::string, 7> weekday_codes_back;  // entry k: k days before a Tuesday
  std::array<std::string, 7> weekday_codes;       // calendar order from Sunday
};

// What a drawing worked out about today's date.
struct DateResults {
  std::int16_t day = 0;
  std::int16_t month = 0;  // set only when the line is written
  std::int16_t year = 0;
  std::string year_digits;         // "2026"
  std::string day_digits;          // "05"
  std::string month_abbreviation;  // "DEC"
  std::string date_text;           // "05 DEC 2026", read back for the day, month and year
  std::string month_name;          // the abbreviation while reading, then the full name
  std::string year_text;           // the year as read back from the date text
};

inline constexpr std::string_view kDateErrorText = "ERROR IN DATE     ";
inline constexpr int kDateErrorForeground = 12;

// Writes the date line at (row, column) in the colours in force, without a
// line end and without clearing what stood there. A date after 31 December
// 2080 gives the error text in light red with a line end instead, and light
// red stays in force.
void draw_date_line(Console& console, CalendarTables& tables, DateResults& results, int row,
                    int column);

// --- the arithmetic behind the line -----------------------------------------

void fill_calendar_tables(CalendarTables& tables);

// Gregorian: every fourth year within the century, but a century's year 00
// only when the whole year divides by 400.
bool is_leap_year(int century, int year_in_century);

// Days from the date to 31 December 2080 (0 for that day itself). The date
// must not lie after it; a count from years as far back as 1980 passes the
// range of 16 bits, so it is 32 bits wide.
std::int32_t days_to_reference_date(const CalendarTables& tables, int day, int month, int century,
                                    int year_in_century);

// The weekday name of the day `count` days before 31 December 2080.
std::string weekday_name_for_count(const CalendarTables& tables, std::int32_t count);

// The text draw_date_line writes for `date`: " Saturday  5 December 2026 ",
// or the error text for a date after 31 December 2080.
std::string date_line_text(const Date& date);

}  // namespace kyn
