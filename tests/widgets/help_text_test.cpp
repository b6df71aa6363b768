// The help text: every line as wide as the help window's text row, so
// each covers the line scrolled away under it, the rules drawn across the
// whole width, and the addresses it gives, all of them made up.
#include "widgets/help_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp437.h"

namespace kyn {
namespace {

// The table holds shorter texts; lines() fills them out with blanks.
TEST(HelpTextTest, every_line_is_filled_out_to_the_text_row_with_blanks) {
  const std::vector<std::string> lines = HelpText::lines();
  ASSERT_FALSE(lines.empty());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + " '" + cp437::to_utf8(lines[i]) + "'");
    EXPECT_EQ(lines[i].size(), 55u);
  }
}

// The rules close the sections: the browser's keys, setting the program up,
// the thanks.
TEST(HelpTextTest, rules_run_across_the_whole_width) {
  const std::vector<std::string> lines = HelpText::lines();
  ASSERT_EQ(lines.size(), 95u);
  for (const int line : {29, 78, 88}) {
    SCOPED_TRACE("line " + std::to_string(line));
    EXPECT_EQ(lines[static_cast<std::size_t>(line - 1)], std::string(55, '\xCD'));
  }
}

TEST(HelpTextTest, every_address_it_gives_is_a_made_up_one) {
  int addresses = 0;
  for (const std::string& line : HelpText::lines()) {
    if (line.find("http://") == std::string::npos && line.find('@') == std::string::npos) continue;
    SCOPED_TRACE("'" + cp437::to_utf8(line) + "'");
    EXPECT_NE(line.find(".example"), std::string::npos);
    ++addresses;
  }
  // The two web addresses and the maker's e-mail address.
  EXPECT_EQ(addresses, 3);
}

}  // namespace
}  // namespace kyn
