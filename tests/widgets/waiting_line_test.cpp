// The line that tells of a wait for another run: it stands on row 25 while
// the wait lasts, and the screen, the cursor and the colours are as they
// were once the turn comes.
#include "widgets/waiting_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/still_clock.h"
#include "support/headless_terminal.h"
#include "support/screen_pattern.h"
#include "support/screen_text.h"

namespace kyn {
namespace {

using testing::all_cells;
using testing::fill_with_pattern;
using testing::HeadlessTerminal;
using testing::row_bytes;
using testing::screen_dump;

TEST(WaitingLineTest, stands_on_row_25_while_waiting_and_leaves_the_screen_as_it_was) {
  StillClock clock;
  HeadlessTerminal terminal{clock};
  Console console{terminal, clock};
  fill_with_pattern(console);
  console.locate(7, 12);
  console.set_color(14, 1);
  const std::vector<Cell> before = all_cells(console);
  const std::string row_24 = row_bytes(console, 24);

  WaitingLine waiting(console);
  waiting.waiting_for_another_run();
  std::string line = " waiting for another KYN-LIST in this directory to finish writing its files";
  line.resize(80, ' ');
  EXPECT_EQ(row_bytes(console, 25), line) << screen_dump(console);
  EXPECT_EQ(row_bytes(console, 24), row_24) << "nothing scrolled";
  waiting.still_waiting();

  waiting.turn_came();
  EXPECT_TRUE(all_cells(console) == before) << screen_dump(console);
  EXPECT_EQ(console.cursor_row(), 7);
  EXPECT_EQ(console.cursor_column(), 12);
  EXPECT_EQ(console.foreground(), 14);
  EXPECT_EQ(console.background(), 1);
}

}  // namespace
}  // namespace kyn
