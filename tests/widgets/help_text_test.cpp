// The help text: its fixed size, which lets every line cover the pop-up
// window's text row, and the exact bytes of lines the window shows.
#include "widgets/help_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp437.h"

namespace kyn {
namespace {

std::string padded(std::string text) {
  text.resize(HelpText::kLineWidth, ' ');
  return text;
}

const std::string kRule(HelpText::kLineWidth, '\xCD');
const std::string kBlank(HelpText::kLineWidth, ' ');

TEST(HelpTextTest, has_95_lines_each_exactly_55_characters) {
  const std::vector<std::string> lines = HelpText::lines();
  ASSERT_EQ(lines.size(), 95u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + " '" + cp437::to_utf8(lines[i]) + "'");
    EXPECT_EQ(lines[i].size(), 55u);
  }
}

TEST(HelpTextTest, fixed_lines_hold_their_exact_bytes) {
  const struct {
    int line;
    std::string expected;
  } cases[] = {
      {1, padded("                      *  HELP  *")},
      {2, kBlank},
      {4, padded("   [\x18][\x19] to scroll one line at a time up or down.")},
      {10, padded("   [F1] for this help. Scrolling keys work similarly.")},
      {24, padded("           \"No text string was found...\"")},
      {29, kRule},
      {30, kBlank},
      {47, padded(" 8) Enter \"KYN-DATA\" (or something similar) in \"Group")},
      {59, padded(" 17) Enter \"c:\\database\\kyn-list.exe\" on the \"Command")},
      {76, padded("     system stable and the boxes in the right places)")},
      {77, kBlank},
      {78, kRule},
      {85, kBlank},
      {88, kRule},
      {94, kBlank},
  };
  const std::vector<std::string> lines = HelpText::lines();
  ASSERT_EQ(lines.size(), 95u);
  for (const auto& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line));
    EXPECT_EQ(lines[c.line - 1], c.expected) << "got '" << cp437::to_utf8(lines[c.line - 1]) << "'";
  }
}

TEST(HelpTextTest, closing_lines_carry_the_addresses_in_their_places) {
  const struct {
    int line;
    const char* holds;
  } cases[] = {
      {84, "http://"},  // the internal software's web address ends the thanks
      {87, "http://"},  // the general software's web address
      {95, "@"},        // the maker's e-mail address comes last
  };
  const std::vector<std::string> lines = HelpText::lines();
  ASSERT_EQ(lines.size(), 95u);
  for (const auto& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + " '" + lines[c.line - 1] + "'");
    EXPECT_NE(lines[c.line - 1].find(c.holds), std::string::npos);
    EXPECT_NE(lines[c.line - 1].find(".example"), std::string::npos);
  }
}

}  // namespace
}  // namespace kyn
