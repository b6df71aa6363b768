/*
 * Turns UTF-8 text into code page 437 one character at a time. ASCII bytes are copied as they are;
 * other characters are decoded and looked up by glyph_byte, in a table filled on its first use, or
 * through cp437::from_unicode for those past the table's end.
 */
#include "lists/import/glyph_bytes.h"

#include <array>

#include "text/cp437.h"
#include "text/utf8_text.h"

namespace kyn {
namespace {

// Every glyph of the code page is below U+2700; 0 stands for none (byte 0
// is no glyph a character maps to).
constexpr char32_t kTableEnd = 0x2700;

const std::array<std::uint8_t, kTableEnd>& table() {
  static const std::array<std::uint8_t, kTableEnd> bytes = [] {
    std::array<std::uint8_t, kTableEnd> made{};
    for (char32_t c = 0; c < kTableEnd; ++c) made[c] = cp437::from_unicode(c).value_or(0);
    return made;
  }();
  return bytes;
}

}  // namespace

std::optional<std::uint8_t> glyph_byte(char32_t code_point) {
  if (code_point >= kTableEnd) return cp437::from_unicode(code_point);
  const std::uint8_t byte = table()[code_point];
  if (byte == 0) return std::nullopt;
  return byte;
}

std::string to_code_page(std::string_view utf8) {
  std::string out;
  // Enough for the whole result: each byte put out uses up at least one byte of the input.
  out.reserve(utf8.size());
  append_code_page(out, utf8);
  return out;
}

void append_code_page(std::string& out, std::string_view utf8) {
  while (!utf8.empty()) {
    const auto first = static_cast<unsigned char>(utf8.front());
    if (first < 0x80) {
      out += utf8.front();
      utf8.remove_prefix(1);
      continue;
    }
    char32_t c = 0;
    const std::size_t length = utf8_character(utf8, c);
    if (length == 0) {
      out += '?';
      // One byte alone is skipped, so that decoding can resume at the next one.
      utf8.remove_prefix(1);
      continue;
    }
    const std::optional<std::uint8_t> byte = glyph_byte(c);
    out += byte ? static_cast<char>(*byte) : '?';
    utf8.remove_prefix(length);
  }
}

}  // namespace kyn
