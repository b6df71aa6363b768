/*
 * Builds the quoted string in one pass over the bytes, so UTF-8 sequences go through unchanged.
 */
#include "text/quoted_text.h"

#include <cstdio>

namespace kyn {

std::string backslash_quoted(std::string_view text, ControlCharacters controls) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Unsigned, since a plain char may be negative and would then count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (controls == ControlCharacters::kEscaped && (byte < 0x20 || byte == 0x7F)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace kyn
