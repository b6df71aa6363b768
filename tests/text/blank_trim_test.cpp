// Trimming a line: blanks go from both ends, nothing else does.
#include "text/blank_trim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyn {
namespace {

TEST(BlankTrimTest, drops_blanks_at_both_ends_only) {
  struct Case {
    const char* name;
    std::string text;
    std::string trimmed;
  };
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"only blanks", "   ", ""},
      {"no blanks", "a", "a"},
      {"blanks at both ends, inner ones kept", "  a  b ", "a  b"},
      {"a tab and a code 0 are no blanks", std::string("\t a\0", 4), std::string("\t a\0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trim_blanks(c.text), c.trimmed);
  }
}

}  // namespace
}  // namespace kyn
