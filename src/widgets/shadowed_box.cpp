#include "widgets/shadowed_box.h"

#include <string>

#include "console/colors.h"
namespace kyn {
namespace {

constexpr int kShadowForeground = kLightGrey;
constexpr int kShadowBackground = kBlack;

// The shadow keeps the character that stands in the cell and only changes
// its colours to light grey on black.
void shade_cell(Console& console, int row, int column) {
  const std::uint8_t character = console.cell_char(row, column);
  console.set_color(kShadowForeground, kShadowBackground);
  console.locate(row, column);
  console.put_char(character);
}

}  // namespace

void draw_shadowed_box(Console& console, int top_row, int left_column, int width, int height,
                       std::uint8_t fill_char, int fill_foreground,
                       std::optional<int> fill_background) {
  const std::string fill(static_cast<std::size_t>(width), static_cast<char>(fill_char));
  const int right_shadow = left_column + width;  // first of the two shadow columns
  for (int row = top_row; row < top_row + height; ++row) {
    if (fill_background) {
      console.set_color(fill_foreground, *fill_background);
    } else {
      console.set_color(fill_foreground);
    }
    console.locate(row, left_column);
    console.put_text(fill);
    // The right shadow starts one row below the top.
    if (row == top_row) continue;
    shade_cell(console, row, right_shadow);
    shade_cell(console, row, right_shadow + 1);
  }
  // The bottom shadow starts two columns right of the box's left edge.
  const int shadow_row = top_row + height;
  for (int column = left_column + 2; column <= right_shadow + 1; ++column)
    shade_cell(console, shadow_row, column);
}

}  // namespace kyn
