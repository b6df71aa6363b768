// The census rules on small lists: which records are examined, how a code
// is taken and looked up, where a department's name comes from, the sort
// and its progress, and the bytes of the census file and its report.
#include "lists/census/census_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "census_progress_log.h"
#include "lists/census/census_records.h"
#include "lists/census/census_sort.h"
#include "records/record_file.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn {
namespace {

using testing::CensusProgressLog;
using testing::padded_record;
using testing::records_of;
using testing::ScopedTempDir;

// The first page: addresses below names, which would make a department
// "hdr - Heading" if any of records 1-23 were examined.
std::vector<std::string> heading() {
  std::vector<std::string> lines;
  // Names stand on the odd records and addresses on the even ones. Record 23 is therefore a name
  // line, and an address put first in a body, at record 24, takes "Heading" from it.
  for (int n = 1; n <= 23; ++n)
    lines.push_back(n % 2 == 1 ? "Head Office, Heading" : "head@hdr.kyn");
  return lines;
}

// Fills a department field to its 60 bytes with blanks. The text may have at most 60 bytes,
// because the unsigned subtraction cannot go below zero; a text of exactly 60 gets no blanks.
std::string field_of(const std::string& text) {
  return text + std::string(60 - text.size(), ' ');
}

// One expected row of a sorted census. Rows are compared by position, so they must be listed in
// the order of the sort and not in the order of the addresses.
struct Department {
  std::string field;  // without its filling blanks
  std::int32_t count;
};

class CensusCountTest : public ::testing::Test {
 protected:
  // The counted and sorted census of a list whose records from 24 on are `body`.
  CensusTable census_of(const std::vector<std::string>& body) {
    std::vector<std::string> lines = heading();
    // The heading fills records 1-23, so body[i] becomes record 24 + i. The record numbers
    // expected in the progress lines are worked out from this.
    lines.insert(lines.end(), body.begin(), body.end());
    testing::write_file("KYN-LIST.RND", records_of(lines));
    const RecordFile list("KYN-LIST.RND");
    // Counting and sorting write to the same log, so the "new" lines come before the "pass" lines.
    // A second call in the same test adds to the lines already there.
    CensusTable table = count_departments(list, log_);
    sort_departments(table, log_);
    return table;
  }

  // The size check comes first because the loop indexes the table by the expected rows. A failed
  // ASSERT leaves only this helper, so a calling loop goes on with its next case.
  static void expect_departments(const CensusTable& table,
                                 const std::vector<Department>& expected) {
    ASSERT_EQ(table.departments.size(), expected.size());
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("department " + std::to_string(i + 1));
      EXPECT_EQ(table.departments.field(i), field_of(expected[i].field));
      EXPECT_EQ(table.departments.count(i), expected[i].count);
      sum += expected[i].count;
    }
    // Each counted address must be in exactly one department, so the total has to equal the sum of
    // the counts.
    EXPECT_EQ(table.employees, sum);
  }

  ScopedTempDir dir_;
  // Each test gets a new fixture and so an empty log, but several lists counted within one test
  // share it.
  CensusProgressLog log_;
};

struct CountCase {
  const char* rule;
  std::vector<std::string> body;
  std::vector<Department> departments;
};

// These lengths lie around the 60-byte field. A code is found when it and one blank after it begin
// a field: 59 characters and the blank just fit, 60 leave no room for the blank. The first 60
// bytes of k61 equal k60, so its cut field looks the same as that of k60.
const std::string k59(59, 'k');
const std::string k60(60, 'k');
const std::string k61 = std::string(60, 'k') + "z";

TEST_F(CensusCountTest, counts_each_code_as_the_record_by_record_census_would) {
  // In the case of codes ending in blanks, "abc" with an empty name makes the field "abc -" and 55
  // blanks. The codes "abc - ", "abc -   " and "abc -", each with a blank added, all begin that
  // field, which gives 4. "abc -" would also fit "abc - x - Later", but the earlier department
  // wins. "abc  " with its two blanks fits neither, so it makes "abc   - Y", which sorts first.
  const std::vector<CountCase> cases = {
      {"records 1-23 are passed over; record 24 takes its name from record 23",
       {"a@hdr.kyn"},
       {{"hdr - Heading", 1}}},
      {"capitals A-Z are lowered",
       {"Smith Anna, Quarters", "a@QRT.x", "b@qRt.y"},
       {{"qrt - Quarters", 2}}},
      {"national letters are kept as they are",
       {"Smith, Kontor", "a@\x8EKO.x", "Jones, Kontor", "b@\x84ko.x"},
       {{"\x84ko - Kontor", 1}, {"\x8Eko - Kontor", 1}}},
      {"the empty code", {"Smith, Nowhere", "a@.x", "b@.y"}, {{" - Nowhere", 2}}},
      {"the first address after a line without a comma is not counted",
       {"No comma here", "a@qrt.x", "Smith, Quarters", "b@qrt.x", "c@qrt.x"},
       {{"qrt - Quarters", 2}}},
      {"the first comma decides and the byte after it is skipped",
       {"Smith, Anna, Quarters", "a@qrt.x", "Jones,XPlain", "b@pln.x"},
       {{"pln - Plain", 1}, {"qrt - Anna, Quarters", 1}}},
      {"a code sorts before a longer code that begins with it",
       {"X, Longer", "a@qrtx.x", "Y, Short", "b@qrt.x"},
       {{"qrt - Short", 1}, {"qrtx - Longer", 1}}},
      {"a code finds an earlier department whose code goes on after a blank",
       {"X, Ex", "a@qrt x.y", "Y, Why", "b@qrt y.y", "Z, Plain", "c@qrt.y"},
       {{"qrt x - Ex", 2}, {"qrt y - Why", 1}}},
      {"a code with dashes finds a department whose field goes on",
       {"X, Long", "a@a - b c.x", "Y, Short", "b@a - b.x", "c@a.x", "Z, Other", "d@a -.x"},
       {{"a - b c - Long", 4}}},
      {"only the first '.' after the first '@' ends the code",
       {"x.y, Dots", "first.last@a@b.c.d"},
       {{"a@b - Dots", 1}}},
      {"an '@' without a '.' after it is no address",
       {"X, Name", "a@nowhere", "x.y@nowhere", "Y, Name", "@"},
       {}},
      {"a code ending in blanks finds a field filled with more of them, first come first",
       {std::string(78, 'n') + ",", "a@abc.x", "W, Later", "f@abc - x.x", "X, Y", "b@abc - .x",
        "c@abc -   .x", "d@abc -.x", "Z, Y", "e@abc  .x"},
       {{"abc   - Y", 1}, {"abc - ", 4}, {"abc - x - Later", 1}}},
      {"a code of 59 characters finds its own department",
       {"X, Name", "a@" + k59 + ".x", "Y, Name", "b@" + k59 + ".x"},
       {{k59, 2}}},
      {"a code of 60 characters never finds its own department",
       {"X, Name", "a@" + k60 + ".x", "Y, Name", "b@" + k60 + ".x", "no comma", "c@" + k60 + ".x"},
       {{k60, 1}, {k60, 1}}},
      {"a code of 60 characters ending in blanks never finds a field filled with them",
       {"Z,", "a@abc.x", "Y, Name", "b@abc -" + std::string(55, ' ') + ".x"},
       {{"abc -", 1}, {"abc -", 1}}},
      {"a code of 61 characters is cut in its field and never found",
       {"X, Name", "a@" + k61 + ".x", "Y, Name", "b@" + k61 + ".x"},
       {{k60, 1}, {k60, 1}}},
      {"a comma at column 78 leaves the last byte as the name",
       {std::string(77, 'n') + ", Z", "a@c.x"},
       {{"c - Z", 1}}},
      {"a comma at column 79 or 80 leaves an empty name",
       {std::string(78, 'n') + ",", "a@c.x", std::string(79, 'n') + ",", "b@d.x"},
       {{"c - ", 1}, {"d - ", 1}}},
      {"a name line may itself hold an address",
       {"no comma", "Smith, a@top.x", "b@top.x"},
       {{"top - a@top.x", 1}}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.rule);
    expect_departments(census_of(c.body), c.departments);
  }
}

TEST_F(CensusCountTest, reports_each_new_department_and_each_sort_pass) {
  census_of({"X, Zulu", "a@zz.x", "filler", "Y, Alpha", "b@aa.x", "c@zz.x"});
  const std::vector<std::string> expected = {
      "new 25 1 [" + field_of("zz - Zulu") + "]", "new 28 2 [" + field_of("aa - Alpha") + "]",
      "pass 0 0",  // gap 1: one exchange
      "pass 2 2",  // gap 1: none
  };
  EXPECT_EQ(log_.lines, expected);
}

TEST_F(CensusCountTest, counters_go_beyond_sixteen_bits) {
  std::vector<std::string> body = {"Smith, Big"};
  // 33000 is above 32767, the largest signed 16-bit value. The addresses take records 25-33024 and
  // the late name 33025, so the record number 33026 in the log is past that limit too.
  body.insert(body.end(), 33000, "a@big.x");
  body.insert(body.end(), {"Jones, Late", "b@late.x"});
  const CensusTable table = census_of(body);
  expect_departments(table, {{"big - Big", 33000}, {"late - Late", 1}});
  ASSERT_GE(log_.lines.size(), 2u);
  EXPECT_EQ(log_.lines[1], "new 33026 2 [" + field_of("late - Late") + "]");
}

TEST_F(CensusCountTest, list_without_countable_address_gives_only_the_totals) {
  for (const auto& body :
       std::vector<std::vector<std::string>>{{}, {"no address", "a@qrt.x", "b@nowhere"}}) {
    SCOPED_TRACE("records after the heading: " + std::to_string(body.size()));
    // The log outlives each round of the loop, and the last check expects the lines of this list
    // alone.
    log_.lines.clear();
    const CensusTable table = census_of(body);
    expect_departments(table, {});
    // The totals are one record of 80 bytes laid out like a department: 60 bytes of field, here 1
    // + 21 + 20 + 18, then 20 bytes of count. The report drops the blanks at the end and so keeps
    // 62 bytes.
    const std::string totals = "\xFFTOTAL DEPARTMENTS = 0" + std::string(20, ' ') +
                               "TOTAL Employees = " + " 0" + std::string(18, ' ');
    EXPECT_EQ(census_file_bytes(table), totals);
    EXPECT_EQ(census_report(totals), totals.substr(0, 62) + "\r\n");
    EXPECT_EQ(log_.lines, std::vector<std::string>{"pass 0 0"});
  }
}

TEST_F(CensusCountTest, list_shorter_than_its_first_page_has_nothing_examined) {
  // Both addresses would count if they stood at record 24 or later. The list is written directly
  // because census_of would put the heading before it.
  testing::write_file("KYN-LIST.RND", records_of({"X, Name", "a@qrt.x", "Y, Name", "b@qrt.x"}));
  const RecordFile list("KYN-LIST.RND");
  const CensusTable table = count_departments(list, log_);
  EXPECT_TRUE(table.departments.empty());
  EXPECT_EQ(table.employees, 0);
}

// The field of department "d<1000 + i>".
std::string numbered_field(int i) {
  // Adding 1000 keeps the number at four digits for the tables used here, so the order of the
  // bytes is also the order of the numbers; "d10" would otherwise sort before "d9".
  std::string text = "d";
  text += std::to_string(1000 + i);
  text += " - Dept";
  return field_of(text);
}

// A table of `count` departments with fields in descending order.
CensusTable descending_table(int count) {
  CensusTable table;
  for (int i = count; i >= 1; --i) {
    // Department i has i employees, so after a sort the counts show whether each one moved
    // together with its field.
    table.departments.add(numbered_field(i), i);
    table.employees += i;
  }
  return table;
}

TEST(CensusSortTest, gaps_shrink_by_thirteen_tenths_and_the_progress_lags_one_pass) {
  CensusTable table = descending_table(87);
  CensusProgressLog log;
  sort_departments(table, log);
  // Gaps 66, 50, 38, 29, 22, 16, 12, 9, 6, 4, 3, 2, 1, 1...: each pass shows
  // k = 87 - gap + 1 of the pass before.
  const std::vector<int> shown_k = {0, 22, 38, 50, 59, 66, 72, 76, 79, 82, 84, 85, 86};
  // The list covers the first 13 passes, the last of which is the first with gap 1. At least one
  // more must follow, and its line shows k = 87 - 1 + 1 = 87.
  ASSERT_GT(log.lines.size(), shown_k.size());
  for (std::size_t pass = 0; pass < log.lines.size(); ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass + 1));
    const int k = pass < shown_k.size() ? shown_k[pass] : 87;
    const int m = pass == 0 ? 0 : 87;
    EXPECT_EQ(log.lines[pass], "pass " + std::to_string(k) + " " + std::to_string(m));
  }
  for (std::size_t i = 0; i < table.departments.size(); ++i) {
    EXPECT_EQ(table.departments.field(i), numbered_field(static_cast<int>(i) + 1));
    EXPECT_EQ(table.departments.count(i), static_cast<std::int32_t>(i + 1));
  }
}

TEST(CensusSortTest, none_or_one_department_takes_one_pass_without_comparing) {
  for (int count : {0, 1}) {
    SCOPED_TRACE(count);
    CensusTable table = descending_table(count);
    CensusProgressLog log;
    sort_departments(table, log);
    EXPECT_EQ(log.lines, std::vector<std::string>{"pass 0 0"});
    EXPECT_EQ(table.departments.size(), static_cast<std::size_t>(count));
  }
}

// As a signed char, \x8E would be negative and come before the blank. Taken as unsigned, the first
// bytes are 0x20, 0x41, 0x7A and 0x8E, which is the order expected below.
TEST(CensusSortTest, compares_bytes_as_unsigned_values) {
  CensusTable table;
  for (const char* text : {"\x8E"
                           "ko - National",
                           "zz - Last letter", " - Empty", "A - Capital"})
    table.departments.add(field_of(text), 1);
  CensusProgressLog log;
  sort_departments(table, log);
  const std::vector<std::string> sorted = {" - Empty", "A - Capital", "zz - Last letter",
                                           "\x8E"
                                           "ko - National"};
  for (std::size_t i = 0; i < sorted.size(); ++i)
    EXPECT_EQ(table.departments.field(i), field_of(sorted[i]));
}

TEST(CensusFileTest, totals_record_holds_d_and_e) {
  CensusTable table = descending_table(87);
  // The counts add up to 3828, so 950 can only come from the employees member and not from a new
  // sum over the departments.
  table.employees = 950;
  const std::string bytes = census_file_bytes(table);
  // 87 departments and the totals make 88 records. The size must be right before the totals are
  // cut out at byte 6960.
  ASSERT_EQ(bytes.size(), 88u * 80);
  const std::string totals = "\xFFTOTAL DEPARTMENTS = 87" + std::string(19, ' ') +
                             "TOTAL Employees = " + " 950" + std::string(16, ' ');
  EXPECT_EQ(bytes.substr(87 * 80), totals);
  // The table was not sorted, and the file keeps its order, so department 87 comes first.
  EXPECT_EQ(bytes.substr(0, 80), numbered_field(87) + padded_record(" 87").substr(0, 20));
}

TEST(CensusFileTest, report_has_one_line_per_record_ending_with_the_totals) {
  CensusTable table;
  table.departments.add(field_of("abc - Accounting Dept"), 12);
  // A field filled to its last byte leaves no blanks before the count, so the report line runs
  // straight from the name into " 1".
  table.departments.add(field_of(k60), 1);
  table.employees = 13;
  const std::string bytes = census_file_bytes(table);
  const std::string expected = "abc - Accounting Dept" + std::string(39, ' ') + " 12\r\n" +  //
                               k60 + " 1\r\n" +                                              //
                               "\xFFTOTAL DEPARTMENTS = 2" + std::string(20, ' ') +
                               "TOTAL Employees =  13\r\n";
  EXPECT_EQ(census_report(bytes), expected);
  // A cut-off record behind the last whole one is no record.
  EXPECT_EQ(census_report(bytes + std::string(30, 'x')), expected);
}

}  // namespace
}  // namespace kyn
