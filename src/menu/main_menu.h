// The home screen: frame, title, title line, live clock and date line, logo,
// the four entries. Returns with "1", "2" or "3" in `choice`; "4" ends the
// program after the closing animation.
#pragma once

#include <string>

#include "core/console.h"

namespace kyn {

void show_main_menu(Console& console, double speed, std::string& choice);

// Corners at (top, left), (top, left + width), (top + height, left) and
// (top + height, left + width).
void draw_double_frame(Console& console, int top, int left, int width, int height);
// A double line across such a frame at `row`, joined to both sides.
void draw_frame_divider(Console& console, int row, int left, int width);

}  // namespace kyn
