// The department table's data: the shape every row must have for the
// extraction's lookup and the census's sort, and the lookup facts the
// extraction relies on.
#include "lists/department_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "text/cp437.h"

namespace kyn {
namespace {

constexpr int kSortedRows = 83;
constexpr std::uint8_t kBoxLine = 196;  // the one non-letter byte of one name

// Code page 437 letters: A-Z, a-z and the national letters 128-154, 160-165.
bool is_cp437_letter(std::uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= 128 && byte <= 154) || (byte >= 160 && byte <= 165);
}

bool is_name_byte(std::uint8_t byte) {
  return is_cp437_letter(byte) || byte == ' ' || byte == '&' || byte == ',' || byte == '-' ||
         byte == kBoxLine;
}

class DepartmentTableTest : public ::testing::Test {
 protected:
  void SetUp() override { fill_department_table(table_.match, table_.dept); }

  // The rows whose code equals `code` exactly, as the extraction looks it up.
  std::vector<int> rows_matching(const std::string& code) const {
    std::vector<int> rows;
    for (int row = 1; row <= DepartmentTable::kRows; ++row) {
      if (table_.match[row] == code) rows.push_back(row);
    }
    return rows;
  }

  // A three-letter code and a five-letter code that begins with it.
  std::optional<std::pair<int, int>> prefix_pair() const {
    for (int short_row = 1; short_row <= DepartmentTable::kRows; ++short_row) {
      if (table_.match[short_row].size() != 3) continue;
      for (int long_row = 1; long_row <= DepartmentTable::kRows; ++long_row) {
        const std::string& code = table_.match[long_row];
        if (code.size() == 5 && code.starts_with(table_.match[short_row])) {
          return std::pair{short_row, long_row};
        }
      }
    }
    return std::nullopt;
  }

  DepartmentTable table_;
};

TEST_F(DepartmentTableTest, fills_rows_1_to_104_and_leaves_row_0_unused) {
  EXPECT_TRUE(table_.match[0].empty());
  EXPECT_TRUE(table_.dept[0].empty());
  for (int row = 1; row <= DepartmentTable::kRows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_FALSE(table_.match[row].empty());
    EXPECT_FALSE(table_.dept[row].empty());
  }
}

TEST_F(DepartmentTableTest, codes_are_2_to_7_lower_case_letters_and_unique) {
  std::set<std::string> seen;
  for (int row = 1; row <= DepartmentTable::kRows; ++row) {
    const std::string& code = table_.match[row];
    SCOPED_TRACE("row " + std::to_string(row) + " code '" + code + "'");
    EXPECT_GE(code.size(), 2u);
    EXPECT_LE(code.size(), 7u);
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    EXPECT_TRUE(seen.insert(code).second) << "code occurs twice";
  }
}

TEST_F(DepartmentTableTest, names_are_4_to_43_letters_blanks_and_joining_marks) {
  for (int row = 1; row <= DepartmentTable::kRows; ++row) {
    const std::string& name = table_.dept[row];
    SCOPED_TRACE("row " + std::to_string(row) + " name '" + cp437::to_utf8(name) + "'");
    EXPECT_GE(name.size(), 4u);
    EXPECT_LE(name.size(), 43u);
    for (char c : name) {
      EXPECT_TRUE(is_name_byte(static_cast<std::uint8_t>(c)))
          << "byte " << int(static_cast<std::uint8_t>(c));
    }
  }
}

TEST_F(DepartmentTableTest, exactly_one_name_holds_the_box_line_byte) {
  const auto holds_box_line = [](const std::string& name) {
    return name.find(static_cast<char>(kBoxLine)) != std::string::npos;
  };
  EXPECT_EQ(std::count_if(table_.dept.begin() + 1, table_.dept.end(), holds_box_line), 1);
}

TEST_F(DepartmentTableTest, names_use_the_national_letters) {
  const struct {
    const char* name;
    std::uint8_t byte;
  } cases[] = {{"a-umlaut", 132}, {"a-ring", 134}, {"o-umlaut", 148}};
  for (const auto& letter : cases) {
    SCOPED_TRACE(letter.name);
    EXPECT_TRUE(std::any_of(table_.dept.begin() + 1, table_.dept.end(), [&](const std::string& n) {
      return n.find(static_cast<char>(letter.byte)) != std::string::npos;
    }));
  }
}

TEST_F(DepartmentTableTest, rows_1_to_83_ascend_with_a_shorter_code_before_its_extensions) {
  for (int row = 1; row < kSortedRows; ++row) {
    SCOPED_TRACE("rows " + std::to_string(row) + " and " + std::to_string(row + 1) + ": " +
                 table_.match[row] + ", " + table_.match[row + 1]);
    EXPECT_LT(table_.match[row], table_.match[row + 1]);
  }
}

TEST_F(DepartmentTableTest, rows_84_to_104_follow_in_no_order_of_code) {
  const std::vector<std::string> later(table_.match.begin() + kSortedRows + 1, table_.match.end());
  ASSERT_EQ(later.size(), 21u);
  EXPECT_FALSE(std::is_sorted(later.begin(), later.end()));
  EXPECT_FALSE(std::is_sorted(later.rbegin(), later.rend()));
  // Not merely one misplaced row: more than a handful of neighbours descend.
  int descents = 0;
  for (std::size_t i = 1; i < later.size(); ++i) descents += later[i] < later[i - 1] ? 1 : 0;
  EXPECT_GE(descents, 5);
}

TEST_F(DepartmentTableTest, holds_the_departments_the_extraction_names_as_examples) {
  const struct {
    const char* code;
    std::string name;
  } cases[] = {
      {"qrt", "Hjortronl\x84ra"},
      {"bx",
       "Bl\x86"
       "b\x84rsodling"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.code);
    const std::vector<int> rows = rows_matching(example.code);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(table_.dept[rows[0]], example.name) << cp437::to_utf8(table_.dept[rows[0]]);
  }
}

TEST_F(DepartmentTableTest, lookup_matches_whole_codes_across_every_row) {
  const auto pair = prefix_pair();
  ASSERT_TRUE(pair) << "no three-letter code with a five-letter code beginning with it";
  const auto [short_row, long_row] = *pair;
  const std::string& short_code = table_.match[short_row];
  const std::string& long_code = table_.match[long_row];

  const struct {
    const char* name;
    std::string code;
    std::vector<int> rows;
  } cases[] = {
      {"first row", table_.match[1], {1}},
      {"last row", table_.match[DepartmentTable::kRows], {DepartmentTable::kRows}},
      {"three-letter code", short_code, {short_row}},
      {"five-letter code beginning with it", long_code, {long_row}},
      {"four letters of the five-letter code", long_code.substr(0, 4), {}},
      {"upper-case code", "QRT", {}},
      {"empty code", "", {}},
  };
  for (const auto& lookup : cases) {
    SCOPED_TRACE(std::string(lookup.name) + " '" + lookup.code + "'");
    EXPECT_EQ(rows_matching(lookup.code), lookup.rows);
  }
}

}  // namespace
}  // namespace kyn
