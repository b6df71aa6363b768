/*
 * Cell writes go through set, which flags a cell only when its value changes, so fill and
 * scroll_up add no marks for unchanged cells.
 */
#include "console/screen_buffer.h"

namespace kyn {

ScreenBuffer::ScreenBuffer() {
  mark_all_dirty();
}

void ScreenBuffer::set(int row, int column, Cell cell) {
  const int i = index(row, column);
  if (cells_[i] == cell) return;
  cells_[i] = cell;
  dirty_[i] = true;
  any_dirty_ = true;
}

void ScreenBuffer::fill(Cell cell) {
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) set(row, column, cell);
}

void ScreenBuffer::scroll_up(int top, int bottom, Cell blank) {
  // Runs downwards so that each row is read before it is overwritten; when top equals bottom, only
  // the blanking below happens.
  for (int row = top; row < bottom; ++row)
    for (int column = 1; column <= kColumns; ++column) set(row, column, at(row + 1, column));
  for (int column = 1; column <= kColumns; ++column) set(bottom, column, blank);
}

void ScreenBuffer::mark_all_dirty() {
  dirty_.fill(true);
  any_dirty_ = true;
}

void ScreenBuffer::clear_dirty() {
  dirty_.fill(false);
  any_dirty_ = false;
}

}  // namespace kyn
