// Today's date with its weekday and month spelled out, written at a given
// place: " Monday  21 December 2026 ". The weekday is worked out by counting
// the days from the date to 31 December 2080, a Tuesday, so dates after that
// day cannot be shown and give "ERROR IN DATE     " in light red instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace kyn {

inline constexpr std::string_view kDateErrorText = "ERROR IN DATE     ";

// Writes the date line for the console's date at (row, column) in the
// colours in force, without a line end and without clearing what stood
// there. A date after 31 December 2080 gives the error text in light red
// with a line end instead, and light red stays in force.
void draw_date_line(Console& console, int row, int column);

// The text draw_date_line writes for `date`: " Saturday  5 December 2026 ",
// or the error text for a date after 31 December 2080.
std::string date_line_text(const Date& date);

// --- the arithmetic behind the line -----------------------------------------

// Gregorian: every fourth year, but a century's year only when it divides
// by 400.
bool is_leap_year(int year);

// Days from the date to 31 December 2080 (0 for that day itself). The date
// must not lie after it; a count from years as far back as 1980 passes the
// range of 16 bits, so it is 32 bits wide.
std::int32_t days_to_reference_date(const Date& date);

}  // namespace kyn
