// A frame of double lines with corners, and a double line across it joined
// to both sides. Rows and columns count from 1.
#pragma once

#include "console/console.h"

namespace kyn {

// Corners at (top, left), (top, left + width), (top + height, left) and
// (top + height, left + width).
void draw_double_frame(Console& console, int top, int left, int width, int height);
// A double line across such a frame at `row`, joined to both sides.
void draw_frame_divider(Console& console, int row, int left, int width);

}  // namespace kyn
