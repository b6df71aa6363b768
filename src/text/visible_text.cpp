#include "text/visible_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace kyn {
namespace {

struct CharacterRange {
  char32_t first;
  char32_t last;
};

#include "text/character_classes.inc"

bool in_ranges(const CharacterRange* begin, const CharacterRange* end, char32_t c) {
  const CharacterRange* after = std::upper_bound(
      begin, end, c, [](char32_t x, const CharacterRange& r) { return x < r.first; });
  return after != begin && c <= std::prev(after)->last;
}

void append_escape(std::string& out, char32_t c, bool byte) {
  char escape[16];
  if (byte || c < 0x80) {
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
  } else if (c < 0x10000) {
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
  } else {
    std::snprintf(escape, sizeof escape, "\\U%08x", static_cast<unsigned>(c));
  }
  out += escape;
}

// The character `text` begins with and its length in bytes; a length of 0
// when it does not begin with a well-formed UTF-8 character.
std::size_t decode(std::string_view text, char32_t& c) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  std::size_t length = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if ((byte & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte & 0x3F);
  }
  if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// Whether a combining mark after `c`, shown as itself, joins a letter, a
// digit or another character of a word rather than a quote, a blank or a
// sign of the message around it.
bool joinable(char32_t c) {
  if (c >= 0x80) return true;
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool plain_ascii(char c) {
  return c >= 0x20 && c < 0x7F;
}

}  // namespace

bool is_escaped_character(char32_t c) {
  return in_ranges(std::begin(kEscapedRanges), std::end(kEscapedRanges), c);
}

bool is_combining_mark(char32_t c) {
  return in_ranges(std::begin(kCombiningRanges), std::end(kCombiningRanges), c);
}

std::string visible_text(std::string_view utf8) {
  // Most text is printable ASCII and goes out as it came.
  const auto first_other = std::find_if_not(utf8.begin(), utf8.end(), plain_ascii);
  std::string out(utf8.begin(), first_other);
  bool after_joinable = !out.empty() && joinable(static_cast<unsigned char>(out.back()));
  for (std::size_t at = static_cast<std::size_t>(first_other - utf8.begin()); at < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = decode(utf8.substr(at), c);
    if (length == 0) {
      append_escape(out, static_cast<unsigned char>(utf8[at]), true);
      after_joinable = false;
      ++at;
      continue;
    }
    const bool shown = !is_escaped_character(c) && (after_joinable || !is_combining_mark(c));
    if (shown) {
      out.append(utf8.substr(at, length));
    } else {
      append_escape(out, c, false);
    }
    after_joinable = shown && joinable(c);
    at += length;
  }
  return out;
}

}  // namespace kyn
