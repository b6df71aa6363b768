// The one rule for a department code: what can be searched for, and what a
// department table may hold, which is what the dialogue can type and match.
#include "lists/department_code.h"

#include <gtest/gtest.h>

#include <string>

namespace kyn {
namespace {

TEST(DepartmentCodeTest, searched_codes_and_table_codes) {
  const struct {
    std::string code;
    CodeFault searched;
    CodeFault in_a_table;
  } cases[] = {
      {"qrt", CodeFault::kNone, CodeFault::kNone},
      {"hj\x94", CodeFault::kNone, CodeFault::kNone},  // a national letter is typed as it is
      {"\x99rn", CodeFault::kNone, CodeFault::kNone},  // and so is a capital one
      {"q rt", CodeFault::kNone, CodeFault::kNone},
      {"", CodeFault::kNone, CodeFault::kEmpty},
      {"Qrt", CodeFault::kNone, CodeFault::kHoldsCapital},
      {"qrZ", CodeFault::kNone, CodeFault::kHoldsCapital},
      {"q@rt", CodeFault::kHoldsAt, CodeFault::kHoldsAt},
      {"q.rt", CodeFault::kHoldsPeriod, CodeFault::kHoldsPeriod},
      {"Q.r@t", CodeFault::kHoldsAt, CodeFault::kHoldsAt},  // "@" first, as the dialogue says
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.code + "'");
    EXPECT_EQ(code_fault(c.code), c.searched);
    EXPECT_EQ(table_code_fault(c.code), c.in_a_table);
    // A code a table may hold is one the dialogue's lower-casing leaves alone.
    if (c.in_a_table == CodeFault::kNone) {
      EXPECT_EQ(department_code(c.code), c.code);
    }
  }
}

}  // namespace
}  // namespace kyn
