// Saving and restoring a rectangle of cells: characters and colours come
// back exactly, blinking ones included, and the last cell's colours stay in
// force.
#include "widgets/cell_snapshot.h"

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
using testing::screen_dump;

// Fills the rectangle, both ends of each range included: columns 20 to 40 take 40 - 20 + 1 = 21
// characters a row. It leaves 3 on 2 in force, so other colours found after a restore were set by
// the restore.
void overwrite(Console& console, int top, int left, int bottom, int right) {
  console.set_color(3, 2);
  for (int row = top; row <= bottom; ++row) {
    console.locate(row, left);
    console.put_text(std::string(static_cast<std::size_t>(right - left + 1), 'x'));
  }
}

class CellSnapshotTest : public ::testing::Test {
 protected:
  // Members are built in this order, and each initializer uses the ones above it.
  StillClock clock_;
  HeadlessTerminal terminal_{clock_};
  Console console_{terminal_, clock_};
};

TEST_F(CellSnapshotTest, restore_brings_back_every_cell_and_touches_nothing_else) {
  const struct {
    const char* name;
    int top, left, bottom, right;
  } cases[] = {
      {"inner rectangle", 5, 20, 9, 40},
      {"one cell", 12, 33, 12, 33},
      {"bottom right corner, no scroll", 23, 70, 25, 80},
      {"whole screen", 1, 1, 25, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill_with_pattern(console_);
    // Taken from the whole screen, not only the rectangle, so a cell changed outside it, or a
    // scroll caused by writing row 25 column 80, fails the comparison below.
    const std::vector<Cell> before = all_cells(console_);
    CellSnapshot snapshot;
    snapshot.capture(console_, c.top, c.left, c.bottom, c.right);
    overwrite(console_, c.top, c.left, c.bottom, c.right);
    snapshot.restore(console_);
    EXPECT_EQ(all_cells(console_), before) << screen_dump(console_);
  }
}

TEST_F(CellSnapshotTest, restored_attribute_keeps_blink_and_leaves_its_colours_in_force) {
  const struct {
    const char* name;
    int foreground, background;
    // Blinking is given as 16 added to the foreground and kept in the top bit: 31 on 1 is 15 + 1 *
    // 16 + 0x80 = 0x9F.
    std::uint8_t attribute;
  } cases[] = {
      {"light grey on black", 7, 0, 0x07},
      {"bright white on blue", 15, 1, 0x1F},
      {"black on light grey", 0, 7, 0x70},
      {"bright white blinking on blue", 31, 1, 0x9F},
      {"black blinking on black", 16, 0, 0x80},
      {"bright white blinking on light grey", 31, 7, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console_.set_color(c.foreground, c.background);
    console_.locate(10, 40);
    console_.put_text("K");
    // The round trip proves something about blinking only if the console stored this very
    // attribute to begin with.
    ASSERT_EQ(console_.cell_attr(10, 40), c.attribute);
    CellSnapshot snapshot;
    snapshot.capture(console_, 10, 40, 10, 40);
    overwrite(console_, 10, 40, 10, 40);
    snapshot.restore(console_);
    EXPECT_EQ(console_.cell_char(10, 40), 'K');
    EXPECT_EQ(console_.cell_attr(10, 40), c.attribute);
    EXPECT_EQ(console_.foreground(), c.foreground);
    EXPECT_EQ(console_.background(), c.background);
  }
}

TEST_F(CellSnapshotTest, colours_after_restore_are_those_of_the_bottom_right_cell) {
  fill_with_pattern(console_);
  CellSnapshot snapshot;
  snapshot.capture(console_, 3, 10, 14, 66);
  overwrite(console_, 3, 10, 14, 66);
  snapshot.restore(console_);
  // Row 14, column 66 is the rectangle's bottom right corner; its colours are read back from the
  // restored screen.
  EXPECT_EQ(console_.foreground(), testing::foreground_of(console_, 14, 66));
  EXPECT_EQ(console_.background(), testing::background_of(console_, 14, 66));
}

TEST_F(CellSnapshotTest, capture_keeps_the_cells_as_they_were_at_that_moment) {
  fill_with_pattern(console_);
  CellSnapshot snapshot;
  snapshot.capture(console_, 2, 2, 4, 8);
  // Read before anything is overwritten. The second overwrite and restore then show that the first
  // restore did not use the snapshot up.
  const std::vector<Cell> at_capture = all_cells(console_);
  overwrite(console_, 2, 2, 4, 8);
  snapshot.restore(console_);
  overwrite(console_, 2, 2, 4, 8);
  snapshot.restore(console_);  // a snapshot can be put back more than once
  EXPECT_EQ(all_cells(console_), at_capture) << screen_dump(console_);
}

}  // namespace
}  // namespace kyn
