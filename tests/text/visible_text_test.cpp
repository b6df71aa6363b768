// Text from outside as messages show it: what steers, hides or reorders a
// terminal's text escaped, everything else as it is.
#include "text/visible_text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <string>

#include "text/cp437.h"

namespace kyn {
namespace {

TEST(VisibleTextTest, escapes_what_steers_hides_or_joins_and_keeps_the_rest) {
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text", "No entry holds sven", "No entry holds sven"},
      {"national letters", "Sk\u00f6ldkvist Hjortronl\u00e4ra \u00c5",
       "Sk\u00f6ldkvist Hjortronl\u00e4ra \u00c5"},
      {"a title and a clear screen", "\"\x1b]2;PWNED\x07\x1b[2J\"",
       "\"\\x1b]2;PWNED\\x07\\x1b[2J\""},
      {"tab, line end, NUL and DEL", std::string("a\tb\nc\0d\x7f", 8), "a\\x09b\\x0ac\\x00d\\x7f"},
      {"a DEL in text otherwise plain ASCII", "abc\x7f", "abc\\x7f"},
      {"a C1 control", "a\u0085b\u009b2J", "a\\u0085b\\u009b2J"},
      {"a byte that is no UTF-8, a terminal's CSI in 8 bits",
       "a\x9b"
       "2J\xff",
       "a\\x9b2J\\xff"},
      {"a character cut off", "ab\xc3", "ab\\xc3"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"format characters", "\u061c\u00ad\u200b\u200f\u202e\u2066\u2069\ufeff",
       "\\u061c\\u00ad\\u200b\\u200f\\u202e\\u2066\\u2069\\ufeff"},
      {"a tag beyond the first plane", "x\U000E0041y", "x\\U000e0041y"},
      {"a line separator", "a\u2028b", "a\\u2028b"},
      {"a combining mark after the opening quote", "\"\u0301x\"", "\"\\u0301x\""},
      {"a combining mark at the start", "\u0301x", "\\u0301x"},
      {"a combining mark after a blank", "a \u0301", "a \\u0301"},
      {"a combining mark after an escape", "\x1b\u0301", "\\x1b\\u0301"},
      {"combining marks on a letter", "e\u0301\u0308 \u00e5\u0323", "e\u0301\u0308 \u00e5\u0323"},
      {"a printable character beyond the code page", "\u2014 \u4e2d", "\u2014 \u4e2d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(visible_text(c.text), c.shown);
    EXPECT_EQ(visible_text(c.shown), c.shown) << "shown text is shown the same again";
  }
}

// The list's own text reaches the terminal through the code page's glyphs:
// none of them needs an escape, so the list's lines are printed as they are.
TEST(VisibleTextTest, every_glyph_of_the_code_page_is_shown_as_itself) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string glyph = cp437::to_utf8(std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(visible_text("a" + glyph), "a" + glyph) << "byte " << byte;
    EXPECT_EQ(visible_text(glyph), glyph) << "byte " << byte;
  }
}

// The classes are a table made from Unicode's data: held here against ICU's
// for every character of the table's Unicode version.
TEST(VisibleTextTest, the_character_classes_are_those_of_unicode) {
  UVersionInfo table_version = {14, 0, 0, 0};
  int differences = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    UVersionInfo age;
    u_charAge(static_cast<UChar32>(c), age);
    if (u_charType(static_cast<UChar32>(c)) == U_UNASSIGNED ||
        std::lexicographical_compare(table_version, table_version + U_MAX_VERSION_LENGTH, age,
                                     age + U_MAX_VERSION_LENGTH))
      continue;
    const int type = u_charType(static_cast<UChar32>(c));
    const bool escaped = type == U_CONTROL_CHAR || type == U_FORMAT_CHAR ||
                         type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
    const bool combining =
        type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
    if (escaped != is_escaped_character(c) || combining != is_combining_mark(c)) {
      if (++differences <= 10)
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": ICU escaped " << escaped
                      << " combining " << combining;
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace kyn
