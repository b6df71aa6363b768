// The help window: its first view, scrolling and its limits, the keys that
// close it and those that do not, and what it leaves on the screen in each
// save mode.
#include "widgets/help_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/still_clock.h"
#include "support/headless_terminal.h"
#include "support/screen_pattern.h"
#include "support/screen_text.h"
#include "text/cp437.h"
#include "widgets/help_text.h"

namespace kyn {
namespace {

using testing::cells_bytes;
using testing::fill_with_pattern;
using testing::HeadlessTerminal;
using testing::Idle;
using testing::screen_dump;
using testing::ScriptEnded;
using testing::ScriptStep;

// Raw code page bytes, compared with the cells as they stand; \x18 and \x19 are the arrows. Its
// length must stay 55, one byte for each column from 10 to 64.
const std::string kStatusLine = " [\x18] [\x19] [Page Up] [Page Dn] To Read; [F1] When Done.  ";
// The top line that puts the last line of the text on the tenth and lowest text row.
constexpr int kLastTopLine = HelpText::kLineCount - 10 + 1;  // 86

class HelpWindowTest : public ::testing::Test {
 protected:
  // Runs the window until its key script runs out, so it is still open.
  void show_until_script_ends(std::vector<ScriptStep> keys,
                              SaveMode save_mode = SaveMode::kCallerRepaints) {
    // With no keys left the terminal throws ScriptEnded out of show(), so the screen stays as the
    // open window last drew it and can be examined.
    terminal_.script(std::move(keys));
    EXPECT_THROW(HelpWindow::show(console_, save_mode, 1), ScriptEnded);
  }

  // Checks the ten text rows, 3 to 12, against the help text, where `top_line` counts from 1. With
  // 86 on top, row 12 must hold help_[86 - 1 + 9], the 95th line. The conversion to UTF-8 makes a
  // failure readable.
  void expect_text_from(int top_line) {
    for (int k = 0; k < 10; ++k) {
      const int row = 3 + k;
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(cp437::to_utf8(cells_bytes(console_, row, 10, 64)),
                cp437::to_utf8(help_[static_cast<std::size_t>(top_line - 1 + k)]))
          << screen_dump(console_);
      // All 55 columns must be black on light grey, the blanks that fill out a short line
      // included.
      for (int column = 10; column <= 64; ++column)
        ASSERT_EQ(console_.cell_attr(row, column), 0x70) << "column " << column;
    }
  }

  StillClock clock_;
  HeadlessTerminal terminal_{clock_};
  Console console_{terminal_, clock_};
  const std::vector<std::string> help_ = HelpText::lines();
};

TEST_F(HelpWindowTest, opens_on_lines_1_to_10_with_the_status_line_covering_the_whole_box) {
  fill_with_pattern(console_);
  // A copy of the screen, since the shadow and the cells beside it are later compared with what
  // stood there before the window opened.
  const ScreenBuffer before = console_.screen();
  show_until_script_ends({});

  expect_text_from(1);
  ASSERT_EQ(kStatusLine.size(), 55u);
  EXPECT_EQ(cells_bytes(console_, 13, 10, 64), kStatusLine);
  // 0x7E is yellow, 14, on light grey, 7.
  for (int column = 10; column <= 64; ++column)
    EXPECT_EQ(console_.cell_attr(13, column), 0x7E) << "status column " << column;
  // No cell of the blue block fill shows through.
  for (int row = 3; row <= 13; ++row)
    for (int column = 10; column <= 64; ++column)
      EXPECT_NE(testing::foreground_of(console_, row, column), 1) << row << "," << column;
  // The shadow keeps the characters under it in light grey on black.
  auto expect_shadow = [&](int row, int column) {
    EXPECT_EQ(console_.cell_char(row, column), before.at(row, column).character);
    EXPECT_EQ(console_.cell_attr(row, column), 0x07) << "shadow " << row << "," << column;
  };
  // The right part of the shadow starts one row below the box's top, and the bottom part two
  // columns in from its left edge; the two meet at row 14, column 66.
  for (int row = 4; row <= 13; ++row) {
    expect_shadow(row, 65);
    expect_shadow(row, 66);
  }
  for (int column = 12; column <= 66; ++column) expect_shadow(14, column);
  // Cells beside the shadow are not part of the window.
  for (const auto& [row, column] : {std::pair{3, 65}, {3, 66}, {14, 10}, {14, 11}, {4, 67}})
    EXPECT_EQ(console_.screen().at(row, column), before.at(row, column)) << row << "," << column;
}

TEST_F(HelpWindowTest, keys_scroll_within_the_text_and_other_keys_change_nothing) {
  const std::vector<ScriptStep> nine_page_downs(9, keys::kPageDown);
  // Takes `steps` by value, so the shared list of page downs stays as it is for the next case.
  auto then = [](std::vector<ScriptStep> steps, std::vector<ScriptStep> more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
  };
  const struct {
    const char* name;
    std::vector<ScriptStep> keys;
    int top_line;
  } cases[] = {
      {"up on line 1", {keys::kUp}, 1},
      {"page up on line 1", {keys::kPageUp}, 1},
      {"down", {keys::kDown}, 2},
      {"down then up", {keys::kDown, keys::kUp}, 1},
      {"page down", {keys::kPageDown}, 11},
      {"page down then up", {keys::kPageDown, keys::kUp}, 10},
      {"page up from line 5 stops at line 1",
       {keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kPageUp},
       1},
      {"page down to the end", nine_page_downs, kLastTopLine},
      {"down at the end", then(nine_page_downs, {keys::kDown}), kLastTopLine},
      {"page down past the end", then(nine_page_downs, {keys::kPageDown}), kLastTopLine},
      {"page up from the end", then(nine_page_downs, {keys::kPageUp}), kLastTopLine - 10},
      {"esc does not close", {keys::kDown, keys::kEsc}, 2},
      {"home, end, letters and F2 do nothing",
       {keys::kDown, keys::kHome, keys::kEnd, std::string("a"), keys::kF2, Idle{3}},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own console, because the exception leaves the window of the case before
    // open and scrolled.
    StillClock clock;
    HeadlessTerminal terminal(clock);
    Console console(terminal, clock);
    terminal.script(c.keys);
    EXPECT_THROW(HelpWindow::show(console, SaveMode::kCallerRepaints, 1), ScriptEnded);
    for (int k = 0; k < 10; ++k)
      ASSERT_EQ(cells_bytes(console, 3 + k, 10, 64),
                help_[static_cast<std::size_t>(c.top_line - 1 + k)])
          << "row " << 3 + k << screen_dump(console);
    // The text scrolls above the status line, which must stay in place.
    EXPECT_EQ(cells_bytes(console, 13, 10, 64), kStatusLine);
  }
}

TEST_F(HelpWindowTest, keys_typed_while_the_window_draws_are_dropped) {
  for (int i = 0; i < 5; ++i) terminal_.type_ahead(keys::kDown);
  show_until_script_ends({});
  expect_text_from(1);
}

TEST_F(HelpWindowTest, save_mode_2_gives_back_every_cell_under_window_and_shadow) {
  const struct {
    const char* name;
    std::vector<ScriptStep> keys;
  } cases[] = {
      {"F1 at once", {keys::kF1}},
      {"enter at once", {keys::kEnter}},
      {"after scrolling and esc", {keys::kPageDown, keys::kDown, keys::kEsc, keys::kF1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StillClock clock;
    HeadlessTerminal terminal(clock);
    Console console(terminal, clock);
    fill_with_pattern(console);
    const ScreenBuffer before = console.screen();
    terminal.script(c.keys);
    // Nothing is expected to be thrown here: if the last key did not close the window, the script
    // would run out and ScriptEnded would fail the test.
    HelpWindow::show(console, SaveMode::kRestoreCells, 1);
    for (int row = 1; row <= ScreenBuffer::kRows; ++row)
      for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
        ASSERT_EQ(console.screen().at(row, column), before.at(row, column))
            << "row " << row << " column " << column << screen_dump(console);
    // The pattern puts blinking cells under the box and under the shadow.
    EXPECT_GE(before.at(3, 10).attribute, 0x80);
    EXPECT_GE(before.at(14, 12).attribute, 0x80);
    // Restoring ends with the bottom right cell of the saved area, which is the shadow's corner
    // and not the box's.
    EXPECT_EQ(console.foreground(), testing::foreground_of(console, 14, 66));
    EXPECT_EQ(console.background(), testing::background_of(console, 14, 66));
    // The window must close on the last key and no sooner: had Esc closed it in the third case, F1
    // would be left over.
    EXPECT_EQ(terminal.steps_left(), 0u);
  }
}

TEST_F(HelpWindowTest, save_mode_1_leaves_the_window_and_sets_bright_white_on_background) {
  terminal_.script({keys::kDown, keys::kEnter});
  // The other tests pass 1 as the last argument; 4 shows that the background left in force comes
  // from it.
  HelpWindow::show(console_, SaveMode::kCallerRepaints, 4);
  expect_text_from(2);
  EXPECT_EQ(cells_bytes(console_, 13, 10, 64), kStatusLine);
  EXPECT_EQ(console_.foreground(), 15);
  EXPECT_EQ(console_.background(), 4);
}

TEST_F(HelpWindowTest, every_row_drawn_and_the_closing_drop_typed_ahead_keys) {
  terminal_.script({keys::kF1});
  HelpWindow::show(console_, SaveMode::kCallerRepaints, 1);
  // Ten rows drawn, each followed by a flush, then the flush on closing.
  EXPECT_EQ(terminal_.flushes(), 11);
}

TEST_F(HelpWindowTest, each_opening_starts_again_at_line_1) {
  terminal_.script({keys::kPageDown, keys::kF1});
  HelpWindow::show(console_, SaveMode::kRestoreCells, 1);
  show_until_script_ends({});
  expect_text_from(1);
}

}  // namespace
}  // namespace kyn
