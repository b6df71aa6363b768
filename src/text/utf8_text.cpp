/*
 * Encodes, checks and converts UTF-8. Decoding goes one way throughout: the lead byte gives the
 * count of continuation bytes and the first value bits, and each continuation byte shifts in six
 * more. utf8_character does this on a text held whole, while Utf8Check and Utf8ToCp437 keep the
 * half-read character in their members, so their chunks must come in order, with one object for
 * each text. Utf8ToCp437 leaves out the checks on continuation bytes and finished values, and so
 * relies on well-formed input.
 */
#include "text/utf8_text.h"

#include <cstring>
#include <optional>

#include "text/cp437.h"

namespace kyn {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

// How many continuation bytes follow a lead byte, and its value bits; -1
// for a byte that cannot start a character.
int continuation_count(std::uint8_t lead, char32_t& bits) {
  if (lead < 0x80) {
    bits = lead;
    return 0;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    bits = lead & 0x1F;
    return 1;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    bits = lead & 0x0F;
    return 2;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    bits = lead & 0x07;
    return 3;
  }
  return -1;  // a continuation byte, an overlong two-byte lead or beyond U+10FFFF
}

bool is_continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The smallest code point a character of 1 + `continuations` bytes may
// hold: below it the character was written too long.
char32_t smallest_of(int continuations) {
  return continuations == 1 ? 0x80 : continuations == 2 ? 0x800 : 0x10000;
}

bool past_unicode_or_surrogate(char32_t c) {
  return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
}

// The length of the run of ASCII bytes `bytes` begins with, looked at eight
// bytes at a time: most of a list is ASCII.
std::size_t ascii_run(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t run = 0;
  for (std::uint64_t word; run + 8 <= bytes.size(); run += 8) {
    // Copied, as the bytes at `run` need not be aligned for a 64-bit read.
    std::memcpy(&word, bytes.data() + run, 8);
    // The word may still begin with ASCII bytes; the loop below counts those singly, as it does
    // the last few bytes of the text.
    if ((word & kHighBits) != 0) break;
  }
  while (run < bytes.size() && static_cast<std::uint8_t>(bytes[run]) < 0x80) ++run;
  return run;
}

}  // namespace

std::size_t utf8_character(std::string_view text, char32_t& c) {
  if (text.empty()) return 0;
  const int continuations = continuation_count(static_cast<std::uint8_t>(text[0]), c);
  // The lead byte counts too: three continuation bytes need a size of at least 4.
  if (continuations < 0 || text.size() <= static_cast<std::size_t>(continuations)) return 0;
  if (continuations == 0) return 1;
  for (int i = 1; i <= continuations; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
    if (!is_continuation(byte)) return 0;
    c = (c << 6) | (byte & 0x3F);
  }
  // E0 82 A9 decodes to 0xA9, which is below 0x800 and so is refused. By now `c` has been written
  // to, so it means nothing when 0 is returned.
  if (c < smallest_of(continuations) || past_unicode_or_surrogate(c)) return 0;
  return static_cast<std::size_t>(continuations) + 1;
}

bool is_well_formed_utf8(std::string_view text) {
  while (!text.empty()) {
    char32_t c = 0;
    const std::size_t length = utf8_character(text, c);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

bool Utf8Check::take(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!valid_) return false;
    // Skipped only between characters: inside one, an ASCII byte must reach the continuation test
    // below and fail it.
    if (pending_ == 0) {
      i += ascii_run(bytes.substr(i));
      if (i == bytes.size()) break;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (pending_ == 0) {
      pending_ = continuation_count(byte, code_point_);
      // The count stays at -1 here, but no later byte uses it, since the test at the top of the
      // loop returns first.
      if (pending_ < 0) valid_ = false;
      if (pending_ > 0) {
        multibyte_seen_ = true;
        // Kept in a member because the lead byte may be in an earlier chunk than the last
        // continuation byte.
        smallest_ = smallest_of(pending_);
      }
      continue;
    }
    if (!is_continuation(byte)) {
      valid_ = false;
      continue;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3F);
    if (--pending_ == 0) {
      if (code_point_ < smallest_ || past_unicode_or_surrogate(code_point_)) valid_ = false;
    }
  }
  return valid_;
}

void Utf8ToCp437::take(std::string_view bytes, std::string& out,
                       std::vector<MissingGlyph>* missing) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (pending_ == 0) {
      pending_ = continuation_count(byte, code_point_);
      if (pending_ == 0) {
        at_start_ = false;
        out.push_back(c);
      } else if (pending_ < 0) {
        // Left at -1, the count would have the next byte taken as a continuation byte.
        pending_ = 0;  // not UTF-8 after all: no glyph to give it
        at_start_ = false;
        out.push_back('?');
      }
      continue;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3F);
    if (--pending_ == 0) finish_character(out, missing);
  }
}

void Utf8ToCp437::finish_character(std::string& out, std::vector<MissingGlyph>* missing) {
  // The same character later in the text is looked up like any other.
  const bool mark = at_start_ && code_point_ == kByteOrderMark;
  at_start_ = false;
  if (mark) return;
  const std::optional<std::uint8_t> byte = cp437::from_unicode(code_point_);
  // Noted before the "?" is appended, while out.size() is still the index it will have.
  if (!byte && missing != nullptr) missing->push_back({out.size(), code_point_});
  out.push_back(byte ? static_cast<char>(*byte) : '?');
}

}  // namespace kyn
