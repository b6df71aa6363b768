#include "text/visible_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "text/utf8_text.h"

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
    const std::size_t length = utf8_character(utf8.substr(at), c);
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
