#include "widgets/cell_snapshot.h"

namespace kyn {
namespace {

constexpr int kBlinkBit = 128;

// An attribute byte as the colours set_color takes: a blinking cell comes
// back as foreground 16-31, the blinking form of its colour.
void split_attribute(int attribute, int& foreground, int& background) {
  const bool blinking = attribute >= kBlinkBit;
  const int rest = blinking ? attribute - kBlinkBit : attribute;
  background = rest / 16;
  foreground = rest % 16 + (blinking ? 16 : 0);
}

}  // namespace

void CellSnapshot::capture(const Console& console, int top_row, int left_column, int bottom_row,
                           int right_column) {
  top_row_ = top_row;
  left_column_ = left_column;
  bottom_row_ = bottom_row;
  right_column_ = right_column;
  cells_.clear();
  for (int row = top_row; row <= bottom_row; ++row) {
    for (int column = left_column; column <= right_column; ++column) {
      SavedCell cell{console.cell_char(row, column), 0, 0};
      split_attribute(console.cell_attr(row, column), cell.foreground, cell.background);
      cells_.push_back(cell);
    }
  }
}

// Cells go back in the order they were taken, each written where it stood
// in its own colours, so the last cell's colours stay in force.
void CellSnapshot::restore(Console& console) const {
  auto cell = cells_.begin();
  for (int row = top_row_; row <= bottom_row_; ++row) {
    for (int column = left_column_; column <= right_column_; ++column, ++cell) {
      console.locate(row, column);
      console.set_color(cell->foreground, cell->background);
      console.put_char(cell->character);
    }
  }
}

}  // namespace kyn
