// The PC text screen as cells: 25 rows by 80 columns, each a code page 437
// byte and an attribute byte (bits 0-3 foreground, 4-6 background, 7 blink).
// Rows and columns count from 1. The grid knows no cursor and no colour rule;
// it only remembers which cells changed since the terminal last showed them.
#pragma once

#include <array>
#include <cstdint>

namespace kyn {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;  // light grey on black
  bool operator==(const Cell&) const = default;
};

class ScreenBuffer {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  ScreenBuffer();

  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  void set(int row, int column, Cell cell);
  void fill(Cell cell);
  // Moves rows top+1..bottom up by one and blanks row bottom with `blank`.
  void scroll_up(int top, int bottom, Cell blank);

  bool dirty(int row, int column) const { return dirty_[index(row, column)]; }
  bool any_dirty() const { return any_dirty_; }
  void mark_all_dirty();
  void clear_dirty();

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }

  std::array<Cell, kRows * kColumns> cells_{};
  std::array<bool, kRows * kColumns> dirty_{};
  bool any_dirty_ = true;
};

}  // namespace kyn
