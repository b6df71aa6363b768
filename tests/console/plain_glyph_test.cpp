/*
 * Checks what stands in for each code page 437 byte on a plain display: an ASCII character or, for
 * frames, shades and a few signs, a LineSymbol. One test holds all 256 bytes to a general rule,
 * one covers printable ASCII and one compares chosen bytes with a table. Failures carry the byte
 * in their trace.
 */
#include "console/plain_glyph.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437.h"

namespace kyn {
namespace {

// For byte 0x84 this gives "132 (ä)".
std::string glyph_name(std::uint8_t byte) {
  return std::to_string(byte) + " (" + cp437::to_utf8(std::string(1, static_cast<char>(byte))) +
         ")";
}

TEST(PlainGlyph, every_byte_takes_one_column_in_any_character_set) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int byte = 0; byte < 256; ++byte) {
    const PlainGlyph glyph = plain_glyph(static_cast<std::uint8_t>(byte));
    SCOPED_TRACE(glyph_name(static_cast<std::uint8_t>(byte)));
    // The ascii field is checked where no symbol is set; control bytes and DEL lie outside the
    // range allowed.
    if (glyph.symbol == LineSymbol::kNone) {
      EXPECT_GE(glyph.ascii, 0x20);
      EXPECT_LE(glyph.ascii, 0x7E);
    }
  }
}

TEST(PlainGlyph, printable_ascii_is_drawn_as_itself) {
  for (int byte = 0x20; byte <= 0x7E; ++byte) {
    SCOPED_TRACE(byte);
    // The symbol is left at its default, so equality also rules out a line symbol.
    EXPECT_EQ(plain_glyph(static_cast<std::uint8_t>(byte)), (PlainGlyph{static_cast<char>(byte)}));
  }
}

TEST(PlainGlyph, letters_lose_only_their_marks_and_frames_keep_their_shape) {
  using enum LineSymbol;
  struct Case {
    std::uint8_t byte;
    PlainGlyph shown;
  };
  // Single and double frames share their symbols: 0xC9 and 0xDA are both kTopLeft.
  const Case cases[] = {
      {0x84, {'a'}},
      {0x94, {'o'}},
      {0x86, {'a'}},  // ä ö å
      {0x8E, {'A'}},
      {0x99, {'O'}},
      {0x8F, {'A'}},  // Ä Ö Å
      {0x82, {'e'}},
      {0x90, {'E'}},
      {0x81, {'u'}},  // é É ü
      {0x9A, {'U'}},
      {0x87, {'c'}},
      {0xA4, {'n'}},  // Ü ç ñ
      {0xE1, {'s'}},
      {0x00, {' '}},
      {0xFF, {' '}},  // ß, byte 0, no-break space
      {0xC9, {' ', kTopLeft}},
      {0xBB, {' ', kTopRight}},  // ╔ ╗
      {0xC8, {' ', kBottomLeft}},
      {0xBC, {' ', kBottomRight}},  // ╚ ╝
      {0xCD, {' ', kHorizontal}},
      {0xBA, {' ', kVertical}},  // ═ ║
      {0xCC, {' ', kTeeRight}},
      {0xB9, {' ', kTeeLeft}},  // ╠ ╣
      {0xC4, {' ', kHorizontal}},
      {0xB3, {' ', kVertical}},  // ─ │
      {0xDA, {' ', kTopLeft}},
      {0xD9, {' ', kBottomRight}},  // ┌ ┘
      {0xC5, {' ', kCross}},
      {0xCE, {' ', kCross}},  // ┼ ╬
      {0xB0, {' ', kCheckerBoard}},
      {0xB1, {' ', kCheckerBoard}},  // ░ ▒
      {0xB2, {' ', kCheckerBoard}},
      {0xDC, {' ', kCheckerBoard}},  // ▓ ▄
      {0xDB, {' ', kBlock}},
      {0x1B, {' ', kArrowLeft}},  // █ ←
      {0x9C, {' ', kSterling}},
      {0xF1, {' ', kPlusMinus}},  // £ ±
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(glyph_name(c.byte));
    EXPECT_EQ(plain_glyph(c.byte), c.shown);
  }
}

}  // namespace
}  // namespace kyn
