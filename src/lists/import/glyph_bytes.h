// Code page 437 as the import meets it: for each of the hundreds of
// thousands of characters of a big source, the byte of its glyph, looked
// up in a table made once from text/cp437.h's own mapping rather than
// searched for each time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kyn {

// As cp437::from_unicode.
std::optional<std::uint8_t> glyph_byte(char32_t code_point);

// As cp437::from_utf8: UTF-8 text in code page 437, "?" for a character
// without a glyph.
std::string to_code_page(std::string_view utf8);
// The same, appended to `out`.
void append_code_page(std::string& out, std::string_view utf8);

}  // namespace kyn
