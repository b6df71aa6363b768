// The main menu and the list browser behind entry 1, through a real
// terminal: what they show, the clock that runs, and the keys of an xterm
// arriving as the PC keys the screens act on.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"

namespace kyn::e2e {
namespace {

using namespace std::chrono_literals;

// More than four pages of 23 rows, so the single steps and page steps below meet neither end of
// the list by accident. The expected bottoms after End, Up and Page Up (100, 99, 76) depend on
// this number.
constexpr int kListLines = 100;

// Gives each test its own directory with a generated list already in it, and keeps the records
// that list must show. A test starts its own session in that directory and finishes through
// quit_from_menu.
class EndToEndMainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected records and the file come from the same generated text, so records_[n - 1] is
    // what record n must look like on the screen.
    records_ = list_records(generated_list(kListLines));
    dir_.write("KYN-LIST.RND", list_file_of(generated_list(kListLines)));
  }

  // Needs the main menu to be up, since 4 means exit only there. Both checks are EXPECT, so the
  // state of the terminal is still examined when the exit status is wrong.
  void quit_from_menu(PtySession& session) {
    session.type("4");
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
    EXPECT_TRUE(terminal_given_back(session));
  }

  ScratchDir dir_;
  std::vector<std::string> records_;
};

// Seconds since midnight of an "HH:MM:SS" text, or -1.
int seconds_of(const std::string& time_text) {
  // The hour stops at 23, so "24:00:00" gives -1, while "01:02:03" gives 3600 + 120 + 3 = 3723.
  static const std::regex kTime{R"(([01][0-9]|2[0-3]):([0-5][0-9]):([0-5][0-9]))"};
  std::smatch parts;
  if (!std::regex_match(time_text, parts, kTime)) return -1;
  return std::stoi(parts[1]) * 3600 + std::stoi(parts[2]) * 60 + std::stoi(parts[3]);
}

int seconds_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// Both arguments must lie in 0 to 86399. For 23:59:59 and 00:00:01 the plain difference is 86398,
// and the result is 86400 - 86398 = 2.
int seconds_apart(int a, int b) {
  const int apart = std::abs(a - b);
  return std::min(apart, 86400 - apart);  // across midnight
}

TEST_F(EndToEndMainMenu, shows_title_frame_and_entries_in_their_colours_on_blue) {
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();

  // Colours are PC numbers: bright yellow (14) on blue (1), over the 58 cells of the title.
  EXPECT_TRUE(cells_coloured(session, 2, 10, 58, 14, 1));
  struct Corner {
    int row;
    int column;
    char32_t glyph;
  };
  // The four corners of a double-line frame, and the two side junctions on row 5 where a
  // horizontal line meets it.
  for (const Corner& corner :
       {Corner{1, 1, U'\u2554'}, Corner{1, 80, U'\u2557'}, Corner{25, 1, U'\u255A'},
        Corner{25, 80, U'\u255D'}, Corner{5, 1, U'\u2560'}, Corner{5, 80, U'\u2563'}}) {
    SCOPED_TRACE("frame at row " + std::to_string(corner.row) + ", column " +
                 std::to_string(corner.column));
    EXPECT_EQ(session.cell(corner.row, corner.column).code_point, corner.glyph);
    EXPECT_TRUE(cells_coloured(session, corner.row, corner.column, 1, 15, 1));
  }

  struct Entry {
    int row;
    const char* box;
    const char* text;
  };
  const std::vector<Entry> entries = {
      {8, " 1 ", "  BROWSE LIST OF KYN EMPLOYEE E-MAIL ADDRESSES"},
      {10, " 2 ", "  EXTRACT EMPLOYEE E-MAIL ADDRESSES BY DEPARTMENT"},
      {13, " 3 ", "  LIST ALL E-MAIL STRINGS REPRESENTING DEPARTMENTS"},
      {18, " 4 ", "  EXIT PROGRAM"},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.text);
    // The entry texts are plain ASCII, so their size in bytes is also their number of cells.
    const int length = static_cast<int>(std::string_view(entry.text).size());
    EXPECT_EQ(session.text_at(entry.row, 13, 3), entry.box);
    // The number boxes are the exception to the blue screen, black (0) on light grey (7); the
    // sweep over all cells below has to skip the same twelve cells.
    EXPECT_TRUE(cells_coloured(session, entry.row, 13, 3, 0, 7));
    EXPECT_EQ(session.text_at(entry.row, 16, length), entry.text);
    EXPECT_TRUE(cells_coloured(session, entry.row, 16, length, 15, 1));
  }
  EXPECT_EQ(session.text_at(11, 18, 48), "( SAVE in text files KYN-DEPT.CC, KYN-DEPT.LST )");

  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool number_box =
          column >= 13 && column <= 15 && (row == 8 || row == 10 || row == 13 || row == 18);
      if (number_box) continue;
      // ASSERT ends the test at the first wrong cell; EXPECT could print a screen dump for nearly
      // 2000 of them.
      ASSERT_EQ(session.cell(row, column).background, 1)
          << "row " << row << ", column " << column << "\n"
          << session.screen_dump();
    }
  }
  quit_from_menu(session);
}

TEST_F(EndToEndMainMenu, clock_shows_the_time_of_day_and_runs) {
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  const std::string first = session.text_at(4, 22, 8);
  // Must hold before the next check: a -1 from an unreadable clock would be taken for a time one
  // second before midnight.
  ASSERT_GE(seconds_of(first), 0) << session.screen_dump();
  // The three seconds allow for the time between the drawing of the clock and this reading, and
  // also work when midnight falls between them.
  EXPECT_LE(seconds_apart(seconds_of(first), seconds_now()), 3) << first;
  EXPECT_TRUE(cells_coloured(session, 4, 22, 8, 15, 1));
  EXPECT_TRUE(session.wait_until([&] { return session.text_at(4, 22, 8) != first; }, 3s))
      << "the clock stood still at " << first;
  // The wait above is satisfied by any different text, even a garbled one, so the new text must
  // also be a valid time.
  EXPECT_GE(seconds_of(session.text_at(4, 22, 8)), 0) << session.screen_dump();
  quit_from_menu(session);
}

TEST_F(EndToEndMainMenu, ctrl_s_does_not_freeze_the_screen) {
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("\x13");  // XOFF would stop all output if flow control were on
  // Takes in output already on its way, until 100 ms pass without any or about 300 ms are over.
  // Otherwise a clock tick written before the key arrived could pass for output after it.
  session.settle(100ms, 300ms);
  const std::string frozen = session.text_at(4, 22, 8);
  EXPECT_TRUE(session.wait_until([&] { return session.text_at(4, 22, 8) != frozen; }, 3s))
      << "no output after Ctrl-S; the clock stood at " << frozen;
  session.type("\x11");  // XON, should the test above have failed
  quit_from_menu(session);
}

// The page of the browser whose bottom row (23) shows record `bottom`.
::testing::AssertionResult shows_page(const PtySession& session,
                                      const std::vector<std::string>& records, int bottom) {
  const std::string counter = counter_text(bottom);
  // The counter has to agree as well as the rows, so a screen on which only one of the two has
  // moved does not count as the page yet.
  if (session.text_at(24, 1, static_cast<int>(counter.size())) != counter) {
    return ::testing::AssertionFailure() << "counter is not" << counter;
  }
  for (int row = 1; row <= 23; ++row) {
    // With bottom 46, row 1 shows record 24 and row 23 shows record 46. `bottom` must be at least
    // 23 and no more than the number of records, or the index leaves the vector.
    const int record = bottom - 23 + row;
    if (session.row_text(row) != records[record - 1]) {
      return ::testing::AssertionFailure() << "row " << row << " is not record " << record;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(EndToEndMainMenu, browser_keys_from_the_terminal_move_the_page) {
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("1");
  ASSERT_TRUE(session.wait_until([&] { return shows_page(session, records_, 23); }))
      << shows_page(session, records_, 23).message() << "\n"
      << session.screen_dump();
  EXPECT_TRUE(cells_coloured(session, 1, 1, 80, 15, 1));
  EXPECT_TRUE(cells_coloured(session, 23, 1, 80, 15, 1));

  struct Step {
    const char* name;
    std::string_view key;
    int bottom;
  };
  // Each step starts where the one before it ended, so the order matters: from 23 the bottom goes
  // to 24, 47, 100, 99, 76, 23 and 46. A page step moves by 23 records.
  const std::vector<Step> steps = {
      {"Down", keys::kDown, 24},
      {"Page Down", keys::kPageDown, 47},
      {"End", keys::kEnd, kListLines},
      {"Up", keys::kUp, kListLines - 1},
      {"Page Up", keys::kPageUp, 76},
      {"Home", keys::kHome, 23},
      {"Page Down from the first page", keys::kPageDown, 46},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    session.type(step.key);
    EXPECT_TRUE(session.wait_until([&] { return shows_page(session, records_, step.bottom); }))
        << shows_page(session, records_, step.bottom).message() << "\n"
        << session.screen_dump();
  }

  // Back to the menu first, because quit_from_menu types its 4 there.
  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  quit_from_menu(session);
}

}  // namespace
}  // namespace kyn::e2e
