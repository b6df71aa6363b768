#include "menu/date_line.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "text/ascii_case.h"
#include "text/number_text.h"

namespace kyn {
namespace {

// 31 December 2080, a Tuesday: the day every count runs to.
constexpr int kReferenceCentury = 20;
constexpr int kReferenceYearInCentury = 80;
constexpr int kReferenceYear = kReferenceCentury * 100 + kReferenceYearInCentury;
constexpr int kDecember = 12;
constexpr int kFebruary = 2;

constexpr std::pair<std::string_view, std::string_view> kWeekdayNames[] = {
    {"MO", "Monday"}, {"TU", "Tuesday"},  {"WE", "Wednesday"}, {"TH", "Thursday"},
    {"FR", "Friday"}, {"SA", "Saturday"}, {"SU", "Sunday"},
};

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

int month_length(const CalendarTables& tables, int month, bool leap_year) {
  return tables.month_days[static_cast<std::size_t>(month)] +
         (month == kFebruary && leap_year ? 1 : 0);
}

std::string month_abbreviation(const CalendarTables& tables, int month) {
  return ascii_upper(tables.month_names[static_cast<std::size_t>(month)].substr(0, 3));
}

struct WorkedOutDate {
  bool countable = false;  // false: after 31 December 2080
  std::string weekday_name;
};

// The date is made into a text ("05 DEC 2026") and read back from it, so
// the day, month and year all come out of that one text.
WorkedOutDate work_out_date(CalendarTables& tables, DateResults& results, const Date& today) {
  fill_calendar_tables(tables);
  results.year_digits = digits(today.year, 4);
  results.day_digits = digits(today.day, 2);
  results.month_abbreviation = month_abbreviation(tables, today.month);
  results.date_text =
      results.day_digits + " " + results.month_abbreviation + " " + results.year_digits;

  const std::string text = ascii_upper(results.date_text);
  const std::size_t first_blank = text.find(' ');
  const std::size_t second_blank = text.find(' ', first_blank + 1);
  results.day = static_cast<std::int16_t>(value_of(text.substr(0, first_blank)));
  results.month_name = text.substr(first_blank + 1, 3);
  results.year_text = text.substr(second_blank + 1);
  results.year = static_cast<std::int16_t>(value_of(results.year_text));
  // A four-digit year: the century is its first two digits, the year within
  // the century its last two.
  const int century = results.year / 100;
  const int year_in_century = results.year % 100;

  int month = 1;
  while (month < kDecember && month_abbreviation(tables, month) != results.month_name) ++month;

  const bool after_reference =
      century > kReferenceCentury ||
      (century == kReferenceCentury && year_in_century > kReferenceYearInCentury);
  if (after_reference) return {};

  const std::int32_t count =
      days_to_reference_date(tables, results.day, month, century, year_in_century);
  WorkedOutDate worked{true, weekday_name_for_count(tables, count)};
  results.month_name = tables.month_names[static_cast<std::size_t>(month)];
  results.month = static_cast<std::int16_t>(month);
  return worked;
}

// The pieces of the line in the order they are written; the day is in the
// form put_number writes it: a blank, the digits, a blank.
std::array<std::string, 8> date_line_pieces(const WorkedOutDate& worked,
                                            const DateResults& results) {
  return {" ", worked.weekday_name, " ", number_text(results.day), results.month_name,
          " ", results.year_text,   " "};
}

}  // namespace

void fill_calendar_tables(CalendarTables& tables) {
  tables.month_days = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  tables.month_names = {"",     "January", "February",  "March",   "April",    "May",     "June",
                        "July", "August",  "September", "October", "November", "December"};
  // Entry k is the weekday k days before a Tuesday.
  tables.weekday_codes_back = {"TU", "MO", "SU", "SA", "FR", "TH", "WE"};
  tables.weekday_codes = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
}

bool is_leap_year(int century, int year_in_century) {
  if (year_in_century == 0) return (century * 100) % 400 == 0;
  return year_in_century % 4 == 0;
}

std::int32_t days_to_reference_date(const CalendarTables& tables, int day, int month, int century,
                                    int year_in_century) {
  if (century == kReferenceCentury && year_in_century == kReferenceYearInCentury) {
    if (month == kDecember) return 31 - day;
    // 2080 is a leap year; its December is counted whole.
    std::int32_t count = month_length(tables, month, true) - day;
    for (int later = month + 1; later < kDecember; ++later)
      count += month_length(tables, later, true);
    return count + 31;
  }
  const bool leap_year = is_leap_year(century, year_in_century);
  std::int32_t count = month_length(tables, month, leap_year) - day;
  for (int later = month + 1; later <= kDecember; ++later)
    count += month_length(tables, later, leap_year);
  for (int year = century * 100 + year_in_century + 1; year < kReferenceYear; ++year)
    count += is_leap_year(year / 100, year % 100) ? 366 : 365;
  return count + 366;  // all of 2080
}

std::string weekday_name_for_count(const CalendarTables& tables, std::int32_t count) {
  const std::string& code = tables.weekday_codes_back[static_cast<std::size_t>(count % 7)];
  const auto* entry = std::find_if(std::begin(kWeekdayNames), std::end(kWeekdayNames),
                                   [&](const auto& named) { return named.first == code; });
  return std::string(entry->second);
}

std::string date_line_text(const Date& date) {
  CalendarTables tables;
  DateResults results;
  const WorkedOutDate worked = work_out_date(tables, results, date);
  if (!worked.countable) return std::string(kDateErrorText);
  std::string line;
  for (const std::string& piece : date_line_pieces(worked, results)) line += piece;
  return line;
}

void draw_date_line(Console& console, CalendarTables& tables, DateResults& results, int row,
                    int column) {
  const WorkedOutDate worked = work_out_date(tables, results, console.date_today());
  console.locate(row, column);
  if (!worked.countable) {
    // Light red stays in force for whatever the caller writes next.
    console.set_color(kDateErrorForeground);
    console.put_line(kDateErrorText);
    return;
  }
  for (const std::string& piece : date_line_pieces(worked, results)) console.put_text(piece);
}

}  // namespace kyn
