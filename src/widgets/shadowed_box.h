// A filled box with a drop shadow two columns wide on the right (from one
// row below the top) and one row high below (from two columns right of the
// box's left edge). The shadow keeps the characters under it and only turns
// them light grey on black.
#pragma once

#include <cstdint>
#include <optional>

#include "console/console.h"

namespace kyn {

// `fill_background` left out keeps the background in force.
void draw_shadowed_box(Console& console, int top_row, int left_column, int width, int height,
                       std::uint8_t fill_char, int fill_foreground,
                       std::optional<int> fill_background = std::nullopt);

}  // namespace kyn
