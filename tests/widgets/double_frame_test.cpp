// The double frame and its divider: corners, sides and joins where asked,
// nothing outside them.
#include "widgets/double_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "console/still_clock.h"
#include "support/headless_terminal.h"
#include "support/screen_text.h"

namespace kyn::testing {
namespace {

TEST(DoubleFrameTest, frame_and_divider_put_their_corners_and_joins_where_asked) {
  StillClock clock;
  HeadlessTerminal terminal(clock);
  Console console(terminal, clock);
  // The last two numbers are distances to the opposite sides, not sizes: the right side stands in
  // column 5 + 10 = 15 and the bottom in row 3 + 4 = 7.
  draw_double_frame(console, 3, 5, 10, 4);
  draw_frame_divider(console, 5, 5, 10);
  // Nine cells lie between the sides in columns 5 and 15. The strings below run from column 4 to
  // 16, so they include one blank cell beyond either side.
  const std::string line(9, '\xCD');
  EXPECT_EQ(cells_bytes(console, 3, 4, 16), " \xC9" + line + "\xBB ");
  EXPECT_EQ(cells_bytes(console, 4, 4, 16), " \xBA" + std::string(9, ' ') + "\xBA ");
  EXPECT_EQ(cells_bytes(console, 5, 4, 16), " \xCC" + line + "\xB9 ");
  EXPECT_EQ(cells_bytes(console, 6, 4, 16), " \xBA" + std::string(9, ' ') + "\xBA ");
  EXPECT_EQ(cells_bytes(console, 7, 4, 16), " \xC8" + line + "\xBC ");
  // The rows just above and below the frame stay blank.
  EXPECT_EQ(cells_bytes(console, 2, 4, 16), std::string(13, ' '));
  EXPECT_EQ(cells_bytes(console, 8, 4, 16), std::string(13, ' '));
}

}  // namespace
}  // namespace kyn::testing
