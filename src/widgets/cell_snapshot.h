// Saves a rectangle of screen cells (character and colours) and puts it
// back. After a restore the colours in force are those of the last cell.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console.h"

namespace kyn {

class CellSnapshot {
 public:
  void capture(const Console& console, int top_row, int left_column, int bottom_row,
               int right_column);
  void restore(Console& console) const;

 private:
  struct SavedCell {
    std::uint8_t character;
    int foreground;  // 16-31 when blinking
    int background;
  };
  int top_row_ = 1, left_column_ = 1, bottom_row_ = 0, right_column_ = 0;
  std::vector<SavedCell> cells_;
};

}  // namespace kyn
