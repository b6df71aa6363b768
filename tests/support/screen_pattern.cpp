/*
 * Paints the grid row by row through the console's own calls, each cell computed from its row and
 * column alone, so the screen is the same every time.
 */
#include "support/screen_pattern.h"

#include <string>

namespace kyn::testing {

namespace {

char pattern_character(PatternCharacters characters, int row, int column) {
  if (characters == PatternCharacters::kLetters)
    return static_cast<char>('A' + (row + column) % 26);
  // Row 10, column 5 gives 290 + 55 = 345, which wraps to 89.
  return static_cast<char>((row * 29 + column * 11) % 256);
}

}  // namespace

void fill_with_pattern(Console& console, PatternCharacters characters) {
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
      console.set_color((row * 5 + column) % 32, (row * 3 + column) % 8);
      console.locate(row, column);
      console.put_text(std::string(1, pattern_character(characters, row, column)));
    }
  }
}

}  // namespace kyn::testing
