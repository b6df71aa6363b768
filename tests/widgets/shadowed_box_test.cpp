// The filled box with its drop shadow: the fill, the shadow's exact cells
// (characters kept, turned light grey on black) and nothing else touched.
#include "widgets/shadowed_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/still_clock.h"
#include "support/headless_terminal.h"
#include "support/screen_pattern.h"
#include "support/screen_text.h"

namespace kyn {
namespace {

using testing::fill_with_pattern;
using testing::HeadlessTerminal;
using testing::PatternCharacters;
using testing::screen_dump;

struct BoxCase {
  const char* name;
  int top, left, width, height;
  std::uint8_t fill_char;
  int fill_foreground;
  std::optional<int> fill_background;
  int background_in_force;
  std::uint8_t fill_attribute;
  // Without a fill background, a row keeps the black that the shadow of
  // the row above left in force; the top row has no shadow, so this starts
  // two rows down.
  std::uint8_t lower_rows_fill_attribute;
};

bool in_box(const BoxCase& box, int row, int column) {
  return row >= box.top && row < box.top + box.height && column >= box.left &&
         column < box.left + box.width;
}

// Two columns right of the box from one row below its top, and the row
// under the box from two columns right of its left edge.
bool in_shadow(const BoxCase& box, int row, int column) {
  const int right = box.left + box.width;
  const bool right_shadow =
      row > box.top && row < box.top + box.height && (column == right || column == right + 1);
  const bool bottom_shadow =
      row == box.top + box.height && column >= box.left + 2 && column <= right + 1;
  return right_shadow || bottom_shadow;
}

TEST(ShadowedBoxTest, draws_fill_and_shadow_and_leaves_every_other_cell) {
  const BoxCase cases[] = {
      {"search box: blanks in bright white on grey", 3, 10, 55, 3, ' ', 15, 7, 0, 0x7F, 0x7F},
      {"help window: blue blocks on the grey in force", 3, 10, 55, 11, 219, 1, std::nullopt, 7,
       0x71, 0x01},
      {"small box low on the screen", 20, 60, 8, 2, '*', 14, 4, 0, 0x4E, 0x4E},
  };
  for (const BoxCase& box : cases) {
    SCOPED_TRACE(box.name);
    StillClock clock;
    HeadlessTerminal terminal(clock);
    Console console(terminal, clock);
    // Letters only, so no cell already holds what the box fills with.
    fill_with_pattern(console, PatternCharacters::kLetters);
    const ScreenBuffer before = console.screen();
    console.set_color(0, box.background_in_force);
    draw_shadowed_box(console, box.top, box.left, box.width, box.height, box.fill_char,
                      box.fill_foreground, box.fill_background);
    for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
      for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
        Cell expected = before.at(row, column);
        if (in_box(box, row, column))
          expected = Cell{box.fill_char,
                          row <= box.top + 1 ? box.fill_attribute : box.lower_rows_fill_attribute};
        if (in_shadow(box, row, column)) expected.attribute = 0x07;
        ASSERT_EQ(console.screen().at(row, column), expected) << screen_dump(console);
      }
    }
    // The shadow is drawn last, so its colours are in force.
    EXPECT_EQ(console.foreground(), 7);
    EXPECT_EQ(console.background(), 0);
  }
}

}  // namespace
}  // namespace kyn
