// How a code page 437 byte is drawn where the character set cannot show its
// glyph (a locale that is not UTF-8, with no UTF-8 locale on the system):
// as a symbol of the terminal's line-drawing set, or as a printable ASCII
// character -- the nearest plain letter for a national one (ä as a, Ö as O).
// Either takes exactly one column, so a row never shifts.
#pragma once

#include <cstdint>

namespace kyn {

// The line-drawing set every curses terminal offers, named here without
// curses. Double lines are drawn with the single ones; shades and blocks
// with no counterpart of their own with the checker board.
enum class LineSymbol : std::uint8_t {
  kNone,  // no symbol: the glyph is its ASCII character
  kHorizontal,
  kVertical,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kTeeRight,  // ├: a vertical line with a branch to the right
  kTeeLeft,   // ┤
  kTeeUp,     // ┴
  kTeeDown,   // ┬
  kCross,
  kCheckerBoard,
  kBlock,
  kDiamond,
  kDegree,
  kPlusMinus,
  kBullet,
  kArrowLeft,
  kArrowRight,
  kArrowUp,
  kArrowDown,
  kLessEqual,
  kGreaterEqual,
  kPi,
  kSterling,  // the last: the terminal keeps its symbols in this order
};

struct PlainGlyph {
  char ascii = ' ';  // printable ASCII, drawn when `symbol` is kNone
  LineSymbol symbol = LineSymbol::kNone;

  bool operator==(const PlainGlyph&) const = default;
};

PlainGlyph plain_glyph(std::uint8_t byte);

}  // namespace kyn
