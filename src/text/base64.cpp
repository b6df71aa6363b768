/*
 * Turns each three bytes into four digits of six bits, and pads a shorter last group with '=' to
 * four characters.
 */
#include "text/base64.h"

#include <cstdint>

namespace kyn {

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounded up to whole groups: 4 bytes take (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16 |
                                static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
                                static_cast<std::uint8_t>(bytes[at + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(group >> shift) & 63];
  }
  const std::size_t left = bytes.size() - at;
  if (left > 0) {
    // The absent bytes count as zero bits: "M" (77) alone gives digits 19 and 16, so "TQ==".
    std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16;
    if (left == 2) group |= static_cast<std::uint8_t>(bytes[at + 1]) << 8;
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left == 2 ? kDigits[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace kyn
