// The department table: the lookup the dialogue and the commands use, and
// the shape the built-in rows must have for it and for the dialogue's row.
#include "lists/department_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lists/department_code.h"
#include "text/cp437.h"

namespace kyn {
namespace {

using Names = std::vector<std::string_view>;

// The codes are picked to begin with one another, so a lookup that compared only the beginning, in
// either direction, would return too many names here.
TEST(DepartmentTableTest, lookup_matches_whole_codes_only) {
  const DepartmentTable table({
      {"fo", "Short"},
      {"fors", "Rapids"},
      {"forsk", "Research"},
      {"ab", "First of two"},
      {"ab", "Second of two"},
  });
  const struct {
    const char* name;
    std::string code;
    Names names;
  } cases[] = {
      {"a code", "fors", {"Rapids"}},
      {"a shorter code the others begin with", "fo", {"Short"}},
      {"a longer code beginning with another", "forsk", {"Research"}},
      {"the beginning of a code", "for", {}},
      {"a code with more after it", "forskx", {}},
      {"a code given by two rows, in table order", "ab", {"First of two", "Second of two"}},
      {"letters of another case", "FORS", {}},
      {"the empty code", "", {}},
  };
  for (const auto& lookup : cases) {
    SCOPED_TRACE(std::string(lookup.name) + " '" + lookup.code + "'");
    EXPECT_EQ(table.names_with_code(lookup.code), lookup.names);
    // knows() has to agree with the list of names: a code is known exactly when at least one row
    // gives it.
    EXPECT_EQ(table.knows(lookup.code), !lookup.names.empty());
  }
}

TEST(DepartmentTableTest, built_in_codes_are_unique_lower_case_codes_the_dialogue_can_type) {
  const DepartmentTable& table = built_in_departments();
  ASSERT_FALSE(table.rows().empty());
  std::set<std::string> seen;
  for (const Department& row : table.rows()) {
    SCOPED_TRACE("code '" + row.code + "'");
    EXPECT_EQ(table_code_fault(row.code), CodeFault::kNone);
    EXPECT_TRUE(seen.insert(row.code).second) << "code occurs twice";
  }
}

// "code = name" on one 80-column row of the dialogue.
TEST(DepartmentTableTest, built_in_names_fit_on_the_dialogue_row) {
  for (const Department& row : built_in_departments().rows()) {
    SCOPED_TRACE(cp437::to_utf8(row.name));
    EXPECT_FALSE(row.name.empty());
    // The 3 is the " = " between code and name. Names are in code page 437, one byte to a
    // character, so size() counts columns: "qrt" and its 12-byte name take 3 + 3 + 12 = 18.
    EXPECT_LE(row.code.size() + 3 + row.name.size(), 80u);
  }
}

// The dialogue's start lines name these two as examples.
TEST(DepartmentTableTest, built_in_table_holds_the_dialogue_examples) {
  const DepartmentTable& table = built_in_departments();
  EXPECT_EQ(table.names_with_code("qrt"), Names{"Hjortronl\x84ra"});
  // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part of
  // the \x86 escape.
  EXPECT_EQ(table.names_with_code("bx"), Names{"Bl\x86"
                                               "b\x84rsodling"});
}

}  // namespace
}  // namespace kyn
