#include "menu/date_line.h"

#include <array>
#include <cstdio>
#include <optional>

#include "text/ascii_case.h"
#include "text/number_text.h"

namespace kyn {
namespace {

// 31 December 2080, a Tuesday: the day every count runs to.
constexpr int kReferenceYear = 2080;
constexpr int kDecember = 12;
constexpr int kFebruary = 2;

constexpr int kDateErrorForeground = 12;  // light red

constexpr std::array<int, 13> kMonthDays = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<std::string_view, 13> kMonthNames = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
// Entry k: the weekday k days before a Tuesday.
constexpr std::array<std::string_view, 7> kWeekdaysBeforeTuesday = {
    "Tuesday", "Monday", "Sunday", "Saturday", "Friday", "Thursday", "Wednesday"};

// The value of the digits a text begins with, as a number read from text is
// taken: "05" gives 5, "" gives 0.
int value_of(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string digits(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

int month_length(int month, bool leap_year) {
  return kMonthDays[static_cast<std::size_t>(month)] + (month == kFebruary && leap_year ? 1 : 0);
}

std::string month_abbreviation(int month) {
  return ascii_upper(kMonthNames[static_cast<std::size_t>(month)].substr(0, 3));
}

std::string_view weekday_name_for_count(std::int32_t count) {
  return kWeekdaysBeforeTuesday[static_cast<std::size_t>(count % 7)];
}

// The pieces of the line in the order they are written, or nothing for a
// date after 31 December 2080. The date is made into a text ("05 DEC 2026")
// and read back from it, so the day, month and year all come out of that
// one text, in 16 bits; the day is in the form put_number writes it: a
// blank, the digits, a blank.
std::optional<std::array<std::string, 8>> date_line_pieces(const Date& today) {
  const std::string text =
      digits(today.day, 2) + " " + month_abbreviation(today.month) + " " + digits(today.year, 4);
  const std::size_t first_blank = text.find(' ');
  const std::size_t second_blank = text.find(' ', first_blank + 1);
  const auto day = static_cast<std::int16_t>(value_of(text.substr(0, first_blank)));
  const std::string month_read = text.substr(first_blank + 1, 3);
  const std::string year_text = text.substr(second_blank + 1);
  const auto year = static_cast<std::int16_t>(value_of(year_text));

  int month = 1;
  while (month < kDecember && month_abbreviation(month) != month_read) ++month;

  if (year > kReferenceYear) return std::nullopt;
  const std::int32_t count = days_to_reference_date(Date{month, day, year});
  return std::array<std::string, 8>{" ",
                                    std::string(weekday_name_for_count(count)),
                                    " ",
                                    number_text(day),
                                    std::string(kMonthNames[static_cast<std::size_t>(month)]),
                                    " ",
                                    year_text,
                                    " "};
}

}  // namespace

bool is_leap_year(int year) {
  if (year % 100 == 0) return year % 400 == 0;
  return year % 4 == 0;
}

std::int32_t days_to_reference_date(const Date& date) {
  if (date.year == kReferenceYear) {
    if (date.month == kDecember) return 31 - date.day;
    // 2080 is a leap year; its December is counted whole.
    std::int32_t count = month_length(date.month, true) - date.day;
    for (int later = date.month + 1; later < kDecember; ++later) count += month_length(later, true);
    return count + 31;
  }
  const bool leap_year = is_leap_year(date.year);
  std::int32_t count = month_length(date.month, leap_year) - date.day;
  for (int later = date.month + 1; later <= kDecember; ++later)
    count += month_length(later, leap_year);
  for (int year = date.year + 1; year < kReferenceYear; ++year)
    count += is_leap_year(year) ? 366 : 365;
  return count + 366;  // all of 2080
}

std::string date_line_text(const Date& date) {
  const auto pieces = date_line_pieces(date);
  if (!pieces) return std::string(kDateErrorText);
  std::string line;
  for (const std::string& piece : *pieces) line += piece;
  return line;
}

void draw_date_line(Console& console, int row, int column) {
  const auto pieces = date_line_pieces(console.date_today());
  console.locate(row, column);
  if (!pieces) {
    // Light red stays in force for whatever the caller writes next.
    console.set_color(kDateErrorForeground);
    console.put_line(kDateErrorText);
    return;
  }
  // Piece by piece, as the line has always been written: a piece that does
  // not fit before the right edge starts a new row.
  for (const std::string& piece : *pieces) console.put_text(piece);
}

}  // namespace kyn
