// Code page 437: every byte has a glyph. Bytes 1-31 and 127 are drawn as the
// PC shows them (smileys, card suits, arrows, the house), byte 0 as a blank;
// no byte of a list or record ever reaches the terminal as a control code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kyn::cp437 {

// The Unicode code point drawn for a byte (byte 0 gives U+0020, a blank).
char32_t to_unicode(std::uint8_t byte);

// The byte whose glyph is `code_point`, if code page 437 has one. Printable
// ASCII maps to itself; the glyphs of bytes 1-31 and 127 map back to them.
std::optional<std::uint8_t> from_unicode(char32_t code_point);

// UTF-8 text of the glyphs of `bytes`, for messages and test output.
std::string to_utf8(std::string_view bytes);

// Code page 437 bytes of UTF-8 text; characters without a glyph become '?'.
std::string from_utf8(std::string_view utf8);

}  // namespace kyn::cp437
