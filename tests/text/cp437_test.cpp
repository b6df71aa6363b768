/*
 * Checks the conversions between code page 437 bytes and Unicode: sampled glyphs first, then loops
 * over the byte range, then UTF-8 strings in both directions.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

namespace kyn {
namespace {

TEST(Cp437, draws_every_byte_as_its_glyph) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0, U' '},   {1, U'☺'},   {3, U'♥'},   {10, U'◙'},  {13, U'♪'},  {24, U'↑'},
      {25, U'↓'},  {27, U'←'},  {31, U'▼'},  {'A', U'A'}, {127, U'⌂'}, {132, U'ä'},
      {134, U'å'}, {142, U'Ä'}, {143, U'Å'}, {148, U'ö'}, {153, U'Ö'}, {176, U'░'},
      {186, U'║'}, {196, U'─'}, {205, U'═'}, {219, U'█'}, {225, U'ß'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.byte});
    EXPECT_EQ(cp437::to_unicode(c.byte), c.glyph);
  }
}

TEST(Cp437, no_byte_is_drawn_as_a_control_code) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp437::to_unicode(static_cast<std::uint8_t>(byte));
    // U+00A0 lies just past the refused range, so the no-break space of byte 255 passes.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
  }
}

TEST(Cp437, every_glyph_but_the_blank_of_byte_zero_maps_back) {
  // Bytes 0 and 0x20 are both drawn as a space, so the way back can give only one of them, 0x20,
  // and the loop starts at 1.
  for (int byte = 1; byte < 256; ++byte) {
    const auto back = cp437::from_unicode(cp437::to_unicode(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(back.has_value()) << byte;
    EXPECT_EQ(*back, byte);
  }
  EXPECT_EQ(cp437::from_unicode(U' '), 0x20);
  EXPECT_FALSE(cp437::from_unicode(U'€').has_value());
  EXPECT_FALSE(cp437::from_unicode(U'\x1b').has_value());
}

TEST(Cp437, converts_utf8_text_both_ways) {
  // The literal is split because a hex escape would take the b of "berg" as one more digit.
  EXPECT_EQ(cp437::from_utf8("Åsa Öberg ä"),
            "\x8Fsa \x99"
            "berg \x84");
  EXPECT_EQ(cp437::from_utf8("€x"), "?x");
  EXPECT_EQ(cp437::to_utf8("\x8F\x01\x1b"), "Å☺←");
}

}  // namespace
}  // namespace kyn
