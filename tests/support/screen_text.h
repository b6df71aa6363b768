// Reading the console's cell grid, or a screen a terminal was shown, in
// tests. Rows and columns count from 1.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_buffer.h"

namespace kyn::testing {

// Row `row` as its 80 code page 437 bytes.
std::string row_bytes(const Console& console, int row);
// Columns `from`..`to` of `row` as code page 437 bytes.
std::string cells_bytes(const Console& console, int row, int from, int to);
std::string cells_bytes(const ScreenBuffer& screen, int row, int from, int to);
// Every cell of the screen, row by row, to compare whole screens.
std::vector<Cell> all_cells(const Console& console);
// The whole screen drawn as UTF-8 glyphs, one numbered line per row, for
// failure messages.
std::string screen_dump(const Console& console);

// The attribute byte of a PC colour pair: foreground 0-15 (16-31
// blinking), background 0-7.
constexpr int pc_attribute(int foreground, int background) {
  return (foreground >= 16 ? 0x80 : 0) | background << 4 | (foreground & 0x0F);
}

inline int foreground_of(const Console& console, int row, int column) {
  const int attr = console.cell_attr(row, column);
  return (attr & 0x0F) + ((attr & 0x80) ? 16 : 0);
}
inline int background_of(const Console& console, int row, int column) {
  return (console.cell_attr(row, column) >> 4) & 0x07;
}

}  // namespace kyn::testing
