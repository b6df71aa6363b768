#include "console/utf8_bytes.h"

#include "text/utf8_text.h"

namespace kyn {
namespace {

// How many bytes the character `lead` begins has; 1 for a byte that begins
// none of more than one.
std::size_t length_begun_by(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

bool continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

std::u32string Utf8Bytes::take(unsigned char byte) {
  std::u32string characters;
  // A character broken off is its bytes as they are.
  if (holding() && !continuation(byte)) characters = flush();
  held_ += static_cast<char>(byte);
  const std::size_t length = length_begun_by(static_cast<unsigned char>(held_.front()));
  if (held_.size() < length) return characters;
  char32_t character = 0;
  if (length > 1 && utf8_character(held_, character) == held_.size()) {
    characters += character;
    held_.clear();
    return characters;
  }
  return characters + flush();
}

std::u32string Utf8Bytes::flush() {
  std::u32string characters;
  for (const char byte : held_)
    characters += static_cast<char32_t>(static_cast<unsigned char>(byte));
  held_.clear();
  return characters;
}

}  // namespace kyn
