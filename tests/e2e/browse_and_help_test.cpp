// What a user sees on the sample list through a real terminal: the menu's
// date line, the help window and back, and the browser's End, letter jump
// and search with its highlight.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

using namespace std::chrono_literals;

// The date line as the menu writes it for the local date of `when`.
std::string date_line_for(std::time_t when) {
  static const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  std::tm local{};
  localtime_r(&when, &local);
  return std::string(" ") + kWeekdays[local.tm_wday] + "  " + std::to_string(local.tm_mday) + " " +
         kMonths[local.tm_mon] + " " + std::to_string(local.tm_year + 1900) + " ";
}

// The column (from 1) of the first occurrence of `ascii` in a row of the
// screen, ignoring the case of A-Z, or 0.
int column_of(const PtySession& session, int row, std::string_view ascii) {
  for (int column = 1; column + static_cast<int>(ascii.size()) - 1 <= 80; ++column) {
    bool all = true;
    for (std::size_t i = 0; i < ascii.size() && all; ++i) {
      const char32_t c = session.cell(row, column + static_cast<int>(i)).code_point;
      const char32_t folded = (c >= U'A' && c <= U'Z') ? c + 32 : c;
      all = folded == static_cast<char32_t>(ascii[i]);
    }
    if (all) return column;
  }
  return 0;
}

class EndToEndSample : public WithSampleList {};

TEST_F(EndToEndSample, menu_shows_the_date_line_and_help_comes_and_goes) {
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();

  const std::string today = date_line_for(std::time(nullptr));
  EXPECT_TRUE(session.wait_until(
      [&] {
        const std::string shown = session.row_text(4);
        return shown.find(today) != std::string::npos;
      },
      3s))
      << "expected \"" << today << "\" at row 4, column 32\n"
      << session.screen_dump();
  EXPECT_EQ(session.cell(4, 32).code_point, U' ');
  EXPECT_EQ(session.cell(4, 33).code_point, static_cast<char32_t>(today[1]))
      << "the date line begins at column 32\n"
      << session.screen_dump();
  EXPECT_TRUE(cells_coloured(session, 4, 32, 20, 15, 1));

  std::vector<std::string> before;
  for (int row = 5; row <= 14; ++row) before.push_back(session.row_text(row));

  session.type(keys::kF1);
  // The window may reach the terminal in more than one read: it is all
  // there once both its first text row and its status row are.
  ASSERT_TRUE(session.wait_until([&] {
    return session.text_at(3, 32, 10) == "*  HELP  *" &&
           session.text_at(13, 10, 28) == " [\u2191] [\u2193] [Page Up] [Page Dn]";
  })) << session.screen_dump();
  EXPECT_TRUE(cells_coloured(session, 3, 10, 55, 0, 7));
  EXPECT_TRUE(cells_coloured(session, 13, 10, 55, 14, 7));
  EXPECT_EQ(session.text_at(13, 10, 28), " [\u2191] [\u2193] [Page Up] [Page Dn]");

  session.type(keys::kF1);
  ASSERT_TRUE(session.wait_until([&] { return session.text_at(3, 32, 10) != "*  HELP  *"; }))
      << session.screen_dump();
  session.settle(100ms, 1s);
  for (int row = 5; row <= 14; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(session.row_text(row), before[static_cast<std::size_t>(row - 5)])
        << session.screen_dump();
  }
  EXPECT_TRUE(cells_coloured(session, 8, 13, 3, 0, 7)) << "the entries are drawn again";

  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
  EXPECT_TRUE(terminal_given_back(session));
}

TEST_F(EndToEndSample, browse_end_letter_jump_search_and_back) {
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("1");
  ASSERT_TRUE(session.wait_until([&] { return session.text_at(24, 1, 4) == " 23 "; }))
      << session.screen_dump();
  EXPECT_EQ(session.row_text(1), cp437::to_utf8(records_[0])) << session.screen_dump();

  const int count = static_cast<int>(records_.size());
  session.type(keys::kEnd);
  const std::string end_counter = counter_text(count);
  ASSERT_TRUE(session.wait_until([&] {
    return session.text_at(24, 1, static_cast<int>(end_counter.size())) == end_counter;
  })) << session.screen_dump();

  // Ä typed on a UTF-8 keyboard jumps to the first line that begins with it.
  int first_a_umlaut = 0;
  for (int i = 0; i < count && !first_a_umlaut; ++i)
    if (records_[static_cast<std::size_t>(i)][0] == '\x8E') first_a_umlaut = i + 1;
  ASSERT_GT(first_a_umlaut, 23) << "the sample list has lines beginning with \u00C4";
  session.type("\u00C4");
  const std::string jump_counter = counter_text(first_a_umlaut);
  ASSERT_TRUE(session.wait_until([&] {
    return session.text_at(24, 1, static_cast<int>(jump_counter.size())) == jump_counter;
  })) << session.screen_dump();
  EXPECT_EQ(session.cell(23, 1).code_point, U'\u00C4') << session.screen_dump();

  // F2 and a text: the next line holding it comes to the bottom row, and
  // every row holding it shows its first occurrence in light magenta.
  session.type(keys::kF2);
  ASSERT_TRUE(session.wait_until([&] { return session.screen_contains("SEARCH: Enter text"); }))
      << session.screen_dump();
  session.type("QRT");
  session.type(keys::kEnter);
  ASSERT_TRUE(session.wait_until([&] {
    return !session.screen_contains("SEARCH: Enter text") && column_of(session, 23, "qrt") > 0;
  })) << session.screen_dump();
  int highlighted_rows = 0;
  for (int row = 1; row <= 23; ++row) {
    const int column = column_of(session, row, "qrt");
    if (column == 0) continue;
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_TRUE(cells_coloured(session, row, column, 3, 13, 1)) << session.screen_dump();
    EXPECT_TRUE(cells_coloured(session, row, 1, column - 1, 15, 1));
    ++highlighted_rows;
  }
  EXPECT_GE(highlighted_rows, 1);

  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
  EXPECT_TRUE(terminal_given_back(session));
}

}  // namespace
}  // namespace kyn::e2e
