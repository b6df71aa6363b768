// A screen full of different cells, so a test can tell whether a drawing
// kept, restored or overwrote each one. Colours run through every
// foreground (blinking ones included) and every background.
#pragma once

#include "console/console.h"

namespace kyn::testing {

enum class PatternCharacters {
  kEveryByte,  // all 256 code page 437 characters, control glyphs included
  kLetters,    // 'A'-'Z' only: no cell already holds a blank or a drawing character
};

// Writes every cell of the screen: each a different mix of character,
// colour, background and blink. The colours of the last cell, row 25
// column 80, stay in force.
void fill_with_pattern(Console& console,
                       PatternCharacters characters = PatternCharacters::kEveryByte);

}  // namespace kyn::testing
