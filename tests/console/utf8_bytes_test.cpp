// A typed key that arrives as bytes in the C or POSIX locale: UTF-8 is put
// together into its character, any other byte is the character of its
// number, and nothing typed is held once nothing more comes.
#include "console/utf8_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/key_decoder.h"

namespace kyn {
namespace {

// The characters `bytes` give, typed one after another, then left alone.
std::u32string typed(std::string_view bytes) {
  Utf8Bytes reader;
  std::u32string characters;
  for (const char byte : bytes) characters += reader.take(static_cast<unsigned char>(byte));
  return characters + reader.flush();
}

TEST(Utf8Bytes, utf8_is_its_character_and_any_other_byte_its_own_number) {
  const struct {
    const char* what;
    std::string_view bytes;
    std::u32string characters;
  } cases[] = {
      {"ASCII", "ab", U"ab"},
      {"a national letter", "\xC3\xB6", U"\u00f6"},
      {"three bytes and four", "\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20ac\U0001F600"},
      {"a Latin-1 byte", "\xF6r", U"\u00f6r"},
      {"a character broken off", "\xC3r", U"\u00c3r"},
      {"a stray continuation", "\xB6", U"\u00b6"},
      {"an overlong form", "\xE0\x80\xAF", U"\u00e0\u0080\u00af"},
      {"a character cut short at the end", "\xE2\x82", U"\u00e2\u0082"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(typed(c.bytes), c.characters);
  }
}

// As the search dialogue receives it: "ö" typed in a UTF-8 terminal is
// code page 437's ö, not the two signs of its bytes.
TEST(Utf8Bytes, a_typed_national_letter_is_one_key) {
  Utf8Bytes reader;
  KeyDecoder decoder;
  for (const unsigned char byte : {0xC3, 0xB6, 0x72})
    for (const char32_t character : reader.take(byte)) decoder.feed_character(character);
  EXPECT_EQ(decoder.take_key(), "\x94");
  EXPECT_EQ(decoder.take_key(), "r");
  EXPECT_FALSE(decoder.has_key());
}

}  // namespace
}  // namespace kyn
