/*
 * Copies characters or whole cells out of the grid, left to right and top to bottom, for tests to
 * compare. A full row is the column range 1 to kColumns, and the dump builds on those row bytes,
 * turning them into UTF-8 only for display.
 */
#include "support/screen_text.h"

#include <cstdio>

#include "text/cp437.h"

namespace kyn::testing {

std::string row_bytes(const Console& console, int row) {
  return cells_bytes(console, row, 1, ScreenBuffer::kColumns);
}

// Both ends count: 3 to 5 gives three bytes, and a `from` past `to` gives an empty string.
std::string cells_bytes(const Console& console, int row, int from, int to) {
  std::string bytes;
  for (int column = from; column <= to; ++column)
    bytes.push_back(static_cast<char>(console.cell_char(row, column)));
  return bytes;
}

std::string cells_bytes(const ScreenBuffer& screen, int row, int from, int to) {
  std::string bytes;
  for (int column = from; column <= to; ++column)
    bytes.push_back(static_cast<char>(screen.at(row, column).character));
  return bytes;
}

// Row r, column c lands at index (r - 1) * kColumns + c - 1.
std::vector<Cell> all_cells(const Console& console) {
  std::vector<Cell> cells;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row)
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
      cells.push_back(console.screen().at(row, column));
  return cells;
}

std::string screen_dump(const Console& console) {
  // The leading line break puts row 1 under the failure message's own text, so the rows stay
  // aligned.
  std::string dump = "\n";
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d|", row);
    dump += number + cp437::to_utf8(row_bytes(console, row)) + "|\n";
  }
  return dump;
}

}  // namespace kyn::testing
