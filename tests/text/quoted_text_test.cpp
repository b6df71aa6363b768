// Text in quotes, its quotes and backslashes escaped, its control
// characters too where a TOML string must not hold them.
#include "text/quoted_text.h"

#include <gtest/gtest.h>

namespace kyn {
namespace {

TEST(QuotedText, quotes_and_backslashes_behind_a_backslash_controls_as_asked) {
  EXPECT_EQ(backslash_quoted(""), "\"\"");
  EXPECT_EQ(backslash_quoted("Say \"Hi\" \\o/ \xC3\xA5"), "\"Say \\\"Hi\\\" \\\\o/ \xC3\xA5\"");
  EXPECT_EQ(backslash_quoted("a\tb\x7F"), "\"a\tb\x7F\"");
  EXPECT_EQ(backslash_quoted("a\tb\x7F\n\"", ControlCharacters::kEscaped),
            "\"a\\u0009b\\u007F\\u000A\\\"\"");
}

}  // namespace
}  // namespace kyn
