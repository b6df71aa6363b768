// Telling UTF-8 lists from code page 437 ones and turning UTF-8 into code
// page 437, whatever the chunks the text arrives in.
#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kyn {
namespace {

// Fed in pieces of `piece` bytes, so characters are split between chunks.
bool is_utf8(std::string_view text, std::size_t piece) {
  Utf8Check check;
  // One check takes all the pieces, as a character begun in one may end in the next. `piece` must
  // be above 0 or the loop never ends; substr shortens the last piece. Empty text makes no call at
  // all, so a fresh check answers for it.
  for (std::size_t at = 0; at < text.size(); at += piece) check.take(text.substr(at, piece));
  return check.is_utf8();
}

// The output string is shared by all the calls: each adds what it could complete to what is
// already there.
std::string to_cp437(std::string_view text, std::size_t piece) {
  Utf8ToCp437 decoder;
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += piece) decoder.take(text.substr(at, piece), out);
  return out;
}

TEST(Utf8CheckTest, only_well_formed_text_with_a_multi_byte_character_is_utf8) {
  // Several malformed rows also hold a good letter, so they are refused for the bad bytes and not
  // merely for lacking a multi-byte character. The overlong slash C0 AF would decode to 2F, and F4
  // 90 80 80 to U+110000, one past the last code point.
  const struct {
    const char* name;
    std::string text;
    bool utf8;
  } cases[] = {
      {"plain ASCII reads the same either way", "Alby Mats, Sjolab\r\n", false},
      {"empty", "", false},
      {"code page 437 letters", "Al\x86s Harald, Mark\x94\r\n", false},
      {"UTF-8 letters", "Al\xC3\xA5s Harald, Mark\xC3\xB6\r\n", true},
      {"byte-order mark and ASCII",
       "\xEF\xBB\xBF"
       "Alby Mats\r\n",
       true},
      {"four-byte character", "\xF0\x9F\x98\x80", true},
      {"UTF-8 then a code page 437 byte", "\xC3\xA5s then \x94", false},
      {"character cut off at the end", "ok \xC3", false},
      {"stray continuation byte",
       "a\x80"
       "b \xC3\xA5",
       false},
      {"overlong slash", "\xC0\xAF \xC3\xA5", false},
      {"overlong three-byte form", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead byte followed by ASCII",
       "\xE2\x82"
       "A",
       false},
  };
  for (const auto& c : cases) {
    // 64 is longer than every text here, so it feeds each one whole; 1 splits every multi-byte
    // character, and 2 cuts the four-byte one in half.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{64}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(is_utf8(c.text, piece), c.utf8);
    }
  }
}

// A field of an import's source needs no multi-byte character to be UTF-8.
TEST(Utf8CheckTest, well_formed_text_may_be_plain_ascii) {
  EXPECT_TRUE(is_well_formed_utf8(""));
  EXPECT_TRUE(is_well_formed_utf8("Alby Mats"));
  EXPECT_TRUE(is_well_formed_utf8("Al\xC3\xA5s \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_well_formed_utf8("Al\x86s"));
  EXPECT_FALSE(is_well_formed_utf8("ok \xC3"));
  // These bytes have the shape of a three-byte character but would decode to U+D800, a surrogate,
  // which UTF-8 excludes.
  EXPECT_FALSE(is_well_formed_utf8("\xED\xA0\x80"));
}

TEST(Utf8ToCp437Test, characters_become_their_code_page_bytes_or_a_question_mark) {
  // A missing glyph costs one question mark per character, not per byte: the three bytes E2 82 AC
  // give a single "?".
  const struct {
    const char* name;
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"national letters",
       "\xC3\x85sa \xC3\x96"
       "berg, \xC3\xA4\xC3\xA5\xC3\xB6",
       "\x8F"
       "sa \x99"
       "berg, \x84\x86\x94"},
      {"line ends and control bytes kept", "a\r\nb\tc\x1A", "a\r\nb\tc\x1A"},
      {"byte-order mark at the start dropped", "\xEF\xBB\xBFx", "x"},
      {"byte-order mark later is no glyph", "x\xEF\xBB\xBF", "x?"},
      {"box drawing", "\xE2\x95\x94\xE2\x95\x90\xE2\x96\x91", "\xC9\xCD\xB0"},
      {"no glyph in the code page", "\xE2\x82\xAC 5, \xF0\x9F\x98\x80", "? 5, ?"},
  };
  for (const auto& c : cases) {
    // With pieces of 3 the box-drawing characters arrive whole, while the four-byte character in
    // the last row, starting at byte 7, is split after its second byte.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(to_cp437(c.utf8, piece), c.cp437);
    }
  }
}

// The list check names the characters that turned into "?", and only those:
// a "?" the text holds itself is no loss.
TEST(Utf8ToCp437Test, missing_glyphs_are_told_from_question_marks_of_the_text) {
  using Missing = std::vector<std::pair<std::size_t, char32_t>>;
  const struct {
    const char* name;
    std::string utf8;
    // Positions count bytes of the output, not of the input. In the last row the missing
    // characters start at input bytes 2 and 6, but the two-byte letter before them shrinks to one
    // byte and the first of them to one "?", so they stand at 1 and 3.
    Missing missing;  // where each "?" for a missing glyph stands, and the character
  } cases[] = {
      {"none", "\xC3\xA5s?", {}},
      {"after a dropped byte-order mark",
       "\xEF\xBB\xBF"
       "a\xE2\x82\xAC?",
       {{1, U'\u20AC'}}},
      {"two, between letters of the code page",
       "\xC3\xA5\xE2\x9C\x93 \xF0\x9F\x98\x80",
       {{1, U'\u2713'}, {3, U'\U0001F600'}}},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{64}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      Utf8ToCp437 decoder;
      std::string out;
      // Collected over all the pieces, so the positions must refer to the whole output and not to
      // the piece being decoded.
      std::vector<MissingGlyph> missing;
      for (std::size_t at = 0; at < c.utf8.size(); at += piece)
        decoder.take(std::string_view(c.utf8).substr(at, piece), out, &missing);
      Missing found;
      for (const MissingGlyph& glyph : missing) {
        // A position beyond the output makes at() throw, which fails the test too.
        EXPECT_EQ(out.at(glyph.at), '?');
        found.emplace_back(glyph.at, glyph.code_point);
      }
      // Compares order as well as content: the glyphs must be reported as they occur in the text.
      EXPECT_EQ(found, c.missing);
    }
  }
}

}  // namespace
}  // namespace kyn
