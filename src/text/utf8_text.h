// Telling a UTF-8 text list from a code page 437 one, and turning UTF-8
// text into code page 437 bytes. Both work on the text as it arrives in
// chunks, so a list of any size needs bounded memory; a character split
// between two chunks is put together again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kyn {

// Appends the UTF-8 bytes of the code point `c` to `out`.
void append_utf8(std::string& out, char32_t c);

// The character a whole text begins with, in `c`, and its length in
// bytes; 0 where the text does not begin with a well-formed UTF-8
// character (by the rules of Utf8Check).
std::size_t utf8_character(std::string_view text, char32_t& c);

// Whether all of `text` is well-formed UTF-8 by the same rules; an empty
// or plain ASCII text is.
bool is_well_formed_utf8(std::string_view text);

// Reads bytes until the text turns out not to be UTF-8. A text counts as
// UTF-8 only when all of it is well-formed (no stray continuation bytes,
// no overlong forms, no surrogates, nothing past U+10FFFF, no character
// cut off at the end) and it holds at least one multi-byte character: a
// plain ASCII text reads the same either way and stays code page 437.
class Utf8Check {
 public:
  // False once the text is known not to be UTF-8; the rest need not come.
  bool take(std::string_view bytes);
  bool is_utf8() const { return valid_ && pending_ == 0 && multibyte_seen_; }

 private:
  bool valid_ = true;
  bool multibyte_seen_ = false;
  int pending_ = 0;          // continuation bytes still to come
  char32_t code_point_ = 0;  // of the character being read
  char32_t smallest_ = 0;    // below this the character was written too long
};

// A character that code page 437 has no glyph for: where the "?" that
// stands for it went in the output, and the character itself.
struct MissingGlyph {
  std::size_t at;  // an index into the `out` of Utf8ToCp437::take
  char32_t code_point;
};

// Turns well-formed UTF-8 into code page 437: ASCII and control bytes as
// they are, other characters as the byte with their glyph, or "?" when the
// code page has none. A byte-order mark at the very start is dropped.
class Utf8ToCp437 {
 public:
  // Appends the code page 437 bytes of `bytes` to `out`; each "?" written
  // for a character without a glyph is added to `missing`, when given, so
  // that it can be told from a "?" of the text.
  void take(std::string_view bytes, std::string& out, std::vector<MissingGlyph>* missing = nullptr);

 private:
  void finish_character(std::string& out, std::vector<MissingGlyph>* missing);

  bool at_start_ = true;
  int pending_ = 0;
  char32_t code_point_ = 0;
};

}  // namespace kyn
