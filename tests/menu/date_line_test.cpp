// The date and weekday line: the day count to 31 December 2080, the weekday
// it gives, the line as written on the screen and the error text for dates
// that cannot be counted.
#include "menu/date_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/still_clock.h"
#include "support/headless_terminal.h"
#include "support/screen_text.h"

namespace kyn {
namespace {

using testing::cells_bytes;
using testing::HeadlessTerminal;
using testing::screen_dump;

// The expected counts follow from adding up months: 29 February 2080 lies 306 days before the
// reference day, the lengths of March to December together. 2080 is a leap year of 366 days, so 1
// January gives 365 and the last day of 2079 gives 366. The rows for 1991 sit on both sides of
// 32767, the largest signed 16-bit value, so a count kept in 16 bits would fail here.
TEST(DateLineTest, day_count_to_the_last_day_of_2080) {
  const struct {
    const char* name;
    int year, month, day;
    std::int32_t count;
  } cases[] = {
      {"the reference day itself", 2080, 12, 31, 0},
      {"the day before", 2080, 12, 30, 1},
      {"1 December 2080", 2080, 12, 1, 30},
      {"30 November 2080", 2080, 11, 30, 31},
      {"29 February 2080", 2080, 2, 29, 306},
      {"1 January 2080", 2080, 1, 1, 365},
      {"31 December 2079", 2079, 12, 31, 366},
      {"16 April 1991, the last that fits 16 bits", 1991, 4, 16, 32767},
      {"15 April 1991, one more", 1991, 4, 15, 32768},
      {"1 January 1980 does not wrap", 1980, 1, 1, 36890},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The table lists year, month, day, but Date takes month, day, year; the reordering here is
    // deliberate.
    EXPECT_EQ(days_to_reference_date(Date{c.month, c.day, c.year}), c.count);
  }
}

// Centuries decide the rule: 1900 and 2100 divide by 100 but not by 400 and are common years,
// while 2000 and 2400 divide by 400 and are leap years.
TEST(DateLineTest, leap_years_follow_the_gregorian_rule) {
  const struct {
    int year;
    bool leap;
  } cases[] = {{2000, true}, {1900, false}, {2100, false}, {2400, true},
               {2024, true}, {2080, true},  {2023, false}, {1980, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(is_leap_year(c.year), c.leap);
  }
}

// A line is one blank, the weekday, two blanks, the date and one blank, so its length runs from 20
// characters (" Friday  1 May 2026 ") to 30 (" Wednesday  27 September 2028 "). From 1 January
// 2081 on, the error text takes the place of the whole line.
TEST(DateLineTest, line_text_for_the_edge_dates) {
  const std::string error(kDateErrorText);
  const struct {
    const char* name;
    Date date;  // month, day, year
    std::string line;
  } cases[] = {
      {"31 December 2080 is a Tuesday", {12, 31, 2080}, " Tuesday  31 December 2080 "},
      {"30 December 2080 is a Monday", {12, 30, 2080}, " Monday  30 December 2080 "},
      {"31 December 2079 is a Sunday", {12, 31, 2079}, " Sunday  31 December 2079 "},
      {"1 January 1980 is a Tuesday", {1, 1, 1980}, " Tuesday  1 January 1980 "},
      {"29 February 2000 is a Tuesday", {2, 29, 2000}, " Tuesday  29 February 2000 "},
      {"29 February 2024 is a Thursday", {2, 29, 2024}, " Thursday  29 February 2024 "},
      {"a day below 10 has no leading zero", {12, 5, 2026}, " Saturday  5 December 2026 "},
      {"21 December 2026", {12, 21, 2026}, " Monday  21 December 2026 "},
      {"the longest line", {9, 27, 2028}, " Wednesday  27 September 2028 "},
      {"the shortest line", {5, 1, 2026}, " Friday  1 May 2026 "},
      {"1 January 2081 cannot be counted", {1, 1, 2081}, error},
      {"31 December 2099", {12, 31, 2099}, error},
      {"1 January 2100", {1, 1, 2100}, error},
      {"a later century", {6, 15, 2500}, error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(date_line_text(c.date), c.line);
  }
}

// Every day from 1 January 1980 to 31 December 2080 against the standard
// library's calendar: the count, the weekday and the whole line.
TEST(DateLineTest, every_day_from_1980_to_2080_agrees_with_the_standard_calendar) {
  using namespace std::chrono;
  // Indexed by c_encoding(), which numbers Sunday as 0.
  constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};
  // As sys_days, a date is a count of days, so subtracting two of them below gives the expected
  // count directly.
  const sys_days reference{year{2080} / December / 31};
  int days_checked = 0;
  for (sys_days day{year{1980} / January / 1}; day <= reference; day += days{1}) {
    const year_month_day date{day};
    const int y = static_cast<int>(date.year());
    const int m = static_cast<int>(static_cast<unsigned>(date.month()));
    const int d = static_cast<int>(static_cast<unsigned>(date.day()));
    const std::int32_t count = days_to_reference_date(Date{m, d, y});
    // ASSERT ends the test at the first wrong day; EXPECT could report tens of thousands of them.
    ASSERT_EQ(count, (reference - day).count()) << y << "-" << m << "-" << d;
    const std::string expected = std::string(" ") + kWeekdays[weekday{day}.c_encoding()] + "  " +
                                 std::to_string(d) + " " + kMonths[m - 1] + " " +
                                 std::to_string(y) + " ";
    ASSERT_EQ(date_line_text(Date{m, d, y}), expected) << y << "-" << m << "-" << d;
    ++days_checked;
  }
  // One more than the count for 1 January 1980 (36890), since both end days are visited; it also
  // shows that the loop really ran.
  EXPECT_EQ(days_checked, 36891);
}

// The members are built in the order they are declared: the terminal takes the clock, and the
// console takes both, so the clock has to stay first.
class DrawDateLineTest : public ::testing::Test {
 protected:
  void draw() { draw_date_line(console_, 4, 32); }

  StillClock clock_{2026, 12, 5};
  HeadlessTerminal terminal_{clock_};
  Console console_{terminal_, clock_};
};

TEST_F(DrawDateLineTest, writes_the_line_in_the_colours_in_force_without_a_line_end) {
  console_.set_color(15, 1);
  draw();
  const std::string line = " Saturday  5 December 2026 ";
  // The last column is included: 27 characters from column 32 end in column 58, and the cursor
  // then stands in 59.
  EXPECT_EQ(cells_bytes(console_, 4, 32, 32 + 26), line) << screen_dump(console_);
  // An attribute is background times 16 plus foreground: 15 on 1 is 0x1F.
  for (int column = 32; column <= 58; ++column) EXPECT_EQ(console_.cell_attr(4, column), 0x1F);
  EXPECT_EQ(console_.cursor_row(), 4);
  EXPECT_EQ(console_.cursor_column(), 59);
  EXPECT_EQ(console_.foreground(), 15);
}

TEST_F(DrawDateLineTest, a_shorter_line_after_midnight_leaves_the_end_of_the_longer_one) {
  clock_.set(2026, 9, 30, 23, 59, 59.5);
  draw();
  const std::string before = " Wednesday  30 September 2026 ";
  ASSERT_EQ(cells_bytes(console_, 4, 32, 61), before);
  // Half a second before midnight plus one second falls on 1 October.
  clock_.advance(std::chrono::seconds(1));
  draw();
  const std::string after = " Thursday  1 October 2026 ";
  // The new line has 26 characters, the old one 30, so columns 58 to 61 keep the old "026 " and
  // the row reads " Thursday  1 October 2026 026 ".
  EXPECT_EQ(cells_bytes(console_, 4, 32, 61), after + before.substr(after.size()))
      << screen_dump(console_);
}

TEST_F(DrawDateLineTest, a_date_after_2080_gives_the_error_text_in_light_red_left_in_force) {
  clock_.set(2080, 9, 27);
  console_.set_color(15, 1);
  draw();
  // Drawn first so that the cells beyond the error text hold something known: drawing the error
  // must leave them as they are.
  const std::string longer = " Friday  27 September 2080 ";
  ASSERT_EQ(cells_bytes(console_, 4, 32, 32 + 26), longer);
  clock_.set(2081, 1, 1);
  draw();
  EXPECT_EQ(cells_bytes(console_, 4, 32, 32 + 26),
            std::string(kDateErrorText) + longer.substr(kDateErrorText.size()))
      << screen_dump(console_);
  // 0x1C is light red (12) on the background 1 set before; only the foreground changes, and it is
  // still 12 after the call.
  for (int column = 32; column <= 49; ++column) EXPECT_EQ(console_.cell_attr(4, column), 0x1C);
  EXPECT_EQ(console_.foreground(), 12);
  EXPECT_EQ(console_.background(), 1);
  // The error text ends with a line end.
  EXPECT_EQ(console_.cursor_row(), 5);
  EXPECT_EQ(console_.cursor_column(), 1);
}

}  // namespace
}  // namespace kyn
