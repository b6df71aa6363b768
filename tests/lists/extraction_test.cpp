// The department extraction without a screen: which records hold which
// patterns, and the three files byte for byte as the extraction's steps
// write them.
#include "lists/extraction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "lists/department_patterns.h"
#include "lists/extraction_files.h"
#include "lists/list_conversion.h"
#include "support/file_size_limit.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

// --- which patterns a record holds -----------------------------------------

struct PatternCase {
  std::string text;
  std::uint64_t expected;  // bit i: pattern i occurs
};

TEST(DepartmentPatternsTest, patterns_occur_where_an_at_is_followed_by_the_code_and_a_period) {
  // Patterns 0-7: @qrt. @bx. @qrt. (given twice) @. @abcdefghij. @\x94st.
  // @eko. (given in capitals) @\xE1.
  const DepartmentPatterns patterns(
      {"qrt", "bx", "qrt", "", "abcdefghij", "\x94st", "EKO", "\xE1"});
  const std::vector<PatternCase> cases = {
      {"   anna@qrt.kyn.example", 0b000101},
      {"   bo@bx.kyn.example", 0b000010},
      {"   two@qrt.x and @bx.y", 0b000111},
      // The code part ignores the case of A-Z, the rest of the record is
      // not looked at.
      {"   Olle.Ek@EKO.ngm.example", 0b1000000},
      {"   olle.ek@eko.ngm.example", 0b1000000},
      {"   Olle.Ek@Ekon.ngm.example", 0},
      {"   ANNA@QRT.KYN.EXAMPLE", 0b000101},
      {"   anna@Qrt.kyn.example", 0b000101},
      {"   anna@qrtx.kyn.example", 0},  // the whole code up to the "."
      {"   anna@xqrt.kyn.example", 0},
      {"   anna@qrt", 0},  // no "." after it
      {"   anna@qr.t", 0},
      {"   name qrt.kyn.example", 0},  // no "@"
      {"   a@@qrt.b", 0b000101},       // the pattern starts at the second "@"
      {"   a@q@qrt.b", 0b000101},
      {"   a@.b", 0b001000},            // the empty code
      {"   x@abcdefghij.y", 0b010000},  // longer than a key
      {"   x@ABCDEFGHIJ.y", 0b010000},
      {"   x@abcdefghIK.y", 0},
      {"   x@abcdefghik.y", 0},
      {"   x@abcdefghi.y", 0},
      {"   x@abcdefghijk.y", 0},
      {"   x@\x94st.y", 0b100000},  // a national letter, compared exactly
      {"   x@\x99st.y", 0},
      {"   x@\xE1.y", 0b10000000},
      {"   x@\xC1.y", 0},                          // 0xE1 with the 0x20 bit clear is no capital
      {std::string(75, ' ') + "@qrt.", 0b000101},  // ends at byte 80
      {std::string(76, ' ') + "@bx.", 0b000010},
      {std::string(76, ' ') + "@BX.", 0b000010},
      {std::string(63, ' ') + "@qrt.", 0b000101},  // across byte 64
      {std::string(62, ' ') + "@bx" + std::string(14, ' ') + ".", 0},
      {"@qrt." + std::string(70, ' ') + "@bx.", 0b000111},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    // As a record of the list, and as a text of its own length.
    EXPECT_EQ(patterns.occurring_in(padded_record(c.text)), c.expected);
    EXPECT_EQ(patterns.occurring_in(c.text), c.expected);
  }
}

// Capitals are lowered eight bytes at a time: "Z" is one, the byte after
// it ("[") none, in a code's first seven bytes and beyond them.
TEST(DepartmentPatternsTest, every_capital_from_a_to_z_is_lowered_and_nothing_around_them) {
  const DepartmentPatterns patterns({"biz", "azzzzzzzz", "z{"});
  const std::vector<PatternCase> cases = {
      {"   anna@BIZ.kyn.fi", 0b0001},
      {"   anna@bIz.kyn.fi", 0b0001},
      {"   anna@AZZZZZZZZ.kyn.fi", 0b0010},
      {"   anna@azzzzzzzZ.kyn.fi", 0b0010},  // past the first seven bytes
      {"   anna@Z[.kyn.fi", 0},              // "[" is no capital of "{"
      {"   anna@Z{.kyn.fi", 0b0100},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(patterns.occurring_in(padded_record(c.text)), c.expected);
    EXPECT_EQ(patterns.occurring_in(c.text), c.expected);
  }
}

TEST(DepartmentPatternsTest, a_code_holding_at_or_period_is_no_pattern) {
  EXPECT_THROW(DepartmentPatterns({"qrt", "a.b"}), std::invalid_argument);
  EXPECT_THROW(DepartmentPatterns({"x@y"}), std::invalid_argument);
  EXPECT_EQ(DepartmentPatterns({}).occurring_in(padded_record("a@qrt.b")), 0u);
  // A code too long to fit in a record with its "@" and "." never occurs.
  const DepartmentPatterns too_long({std::string(79, 'a'), std::string(78, 'a')});
  EXPECT_EQ(too_long.occurring_in("@" + std::string(78, 'a') + "."), 0b10u);
}

// --- the files ----------------------------------------------------------------

constexpr std::string_view kCrLf = "\r\n";

// A person of the list: the name line, then the address line.
struct Person {
  std::string name;
  std::string address;  // as in the list, with its leading blanks
};

Person person(int n, const std::string& code) {
  return {"Person " + std::to_string(n) + ", Department " + code + "   ",
          "   p" + std::to_string(n) + "@" + code + ".kyn.example"};
}

class ExtractionTest : public ::testing::Test {
 protected:
  void write_list(const std::vector<std::string>& lines) {
    lines_ = lines;
    write_file(kListFileName, records_of(lines));
  }
  void write_people(const std::vector<Person>& people) {
    std::vector<std::string> lines = {"KYN E-MAIL LIST"};
    for (const Person& p : people) {
      lines.push_back(p.name);
      lines.push_back(p.address);
    }
    write_list(lines);
  }

  std::int32_t extract(const std::vector<std::string>& codes) { return extract_departments(codes); }

  // The files as the extraction's steps write them for hits on these list
  // lines (numbered from 1), in this order.
  struct Files {
    std::string cc, lst, rnd;
  };
  Files expected_files(const std::vector<int>& hit_lines) const {
    Files files;
    int hits = 0;
    for (const int n : hit_lines) {
      const std::string before = n > 1 ? lines_[n - 2] : "";
      const std::string& hit = lines_[n - 1];
      ++hits;
      files.lst += std::string(record_text(padded_record(before))) + std::string(kCrLf);
      files.rnd += padded_record(before);
      const std::string hit_record = padded_record(hit);
      const std::string_view address = record_text(hit_record);
      files.cc += std::string(address.substr(address.find_first_not_of(' '))) + ", ";
      files.rnd += padded_record(hit);
      if (hits % 3 == 0) files.cc += kCrLf;
      files.lst += std::string(record_text(padded_record(hit))) + std::string(kCrLf);
    }
    return files;
  }

  void expect_files(const Files& expected) {
    EXPECT_EQ(read_file(kAddressListName), expected.cc);
    EXPECT_EQ(read_file(kExtractTextName), expected.lst);
    EXPECT_EQ(read_file(kExtractRecordsName), expected.rnd);
    EXPECT_EQ(directory_entries(), (std::set<std::string>{kListFileName, kAddressListName,
                                                          kExtractTextName, kExtractRecordsName}));
  }

  ScopedTempDir dir_;
  std::vector<std::string> lines_;
};

TEST_F(ExtractionTest, addresses_go_three_to_a_line_of_the_copy_list) {
  struct Case {
    int hits;
    std::string cc;
  };
  auto addresses = [](int first, int last) {
    std::string text;
    for (int n = first; n <= last; ++n) text += "p" + std::to_string(n) + "@qrt.kyn.example, ";
    return text;
  };
  const std::vector<Case> cases = {
      {1, addresses(1, 1)},
      {3, addresses(1, 3) + "\r\n"},
      {9, addresses(1, 3) + "\r\n" + addresses(4, 6) + "\r\n" + addresses(7, 9) + "\r\n"},
      {10, addresses(1, 3) + "\r\n" + addresses(4, 6) + "\r\n" + addresses(7, 9) + "\r\n" +
               "p10@qrt.kyn.example, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hits) + " hits");
    std::vector<Person> people;
    for (int n = 1; n <= c.hits; ++n) {
      people.push_back(person(n, "qrt"));
      people.push_back(person(100 + n, "bx"));
    }
    write_people(people);
    EXPECT_EQ(extract({"qrt"}), c.hits);
    EXPECT_EQ(read_file(kAddressListName), c.cc);
    std::vector<int> hit_lines;
    for (int n = 1; n <= c.hits; ++n) hit_lines.push_back(4 * n - 1);
    expect_files(expected_files(hit_lines));
  }
}

TEST_F(ExtractionTest, nine_and_ten_hits_byte_for_byte) {
  std::vector<Person> people;
  for (int n = 1; n <= 10; ++n) people.push_back(person(n, n <= 9 ? "qrt" : "bx"));
  write_people(people);
  ASSERT_EQ(extract({"qrt"}), 9);
  std::string cc;
  for (int n = 1; n <= 9; ++n)
    cc += "p" + std::to_string(n) + "@qrt.kyn.example, " + (n % 3 == 0 ? "\r\n" : "");
  EXPECT_EQ(read_file(kAddressListName), cc);
  std::string lst;
  std::string rnd;
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "Person " + std::to_string(n) + ", Department qrt";
    const std::string address = "   p" + std::to_string(n) + "@qrt.kyn.example";
    lst += name + "\r\n" + address + "\r\n";  // the name's trailing blanks removed
    rnd +=
        name + std::string(80 - name.size(), ' ') + address + std::string(80 - address.size(), ' ');
  }
  EXPECT_EQ(read_file(kExtractTextName), lst);
  EXPECT_EQ(read_file(kExtractRecordsName), rnd);

  ASSERT_EQ(extract({"bx", "qrt"}), 10);
  EXPECT_EQ(read_file(kAddressListName),
            cc + "p10@bx.kyn.example, ");  // the fourth line: one address, no line end
}

TEST_F(ExtractionTest, a_code_typed_twice_gives_two_hits_for_each_record) {
  write_people({person(1, "qrt"), person(2, "bx"), person(3, "qrt")});
  EXPECT_EQ(extract({"qrt", "bx", "qrt"}), 5);
  expect_files(expected_files({3, 3, 5, 7, 7}));
  EXPECT_EQ(read_file(kAddressListName),
            "p1@qrt.kyn.example, p1@qrt.kyn.example, p2@bx.kyn.example, \r\n"
            "p3@qrt.kyn.example, p3@qrt.kyn.example, ");
}

TEST_F(ExtractionTest, a_hit_right_after_a_hit_has_it_as_its_record_before) {
  write_list({"heading", "   a@qrt.kyn  ", "   b@bx.kyn", "  c@qrt.kyn", "tail"});
  EXPECT_EQ(extract({"qrt", "bx"}), 3);
  expect_files(expected_files({2, 3, 4}));
  EXPECT_EQ(read_file(kExtractTextName),
            "heading\r\n   a@qrt.kyn\r\n   a@qrt.kyn\r\n   b@bx.kyn\r\n   b@bx.kyn\r\n"
            "  c@qrt.kyn\r\n");
}

TEST_F(ExtractionTest, a_hit_on_record_one_has_blanks_as_its_record_before) {
  write_list({"   first@qrt.kyn.example", "   second@qrt.kyn.example"});
  EXPECT_EQ(extract({"qrt"}), 2);
  EXPECT_EQ(read_file(kExtractRecordsName), std::string(80, ' ') +
                                                padded_record("   first@qrt.kyn.example") +
                                                padded_record("   first@qrt.kyn.example") +
                                                padded_record("   second@qrt.kyn.example"));
  EXPECT_EQ(read_file(kExtractTextName),
            "\r\n   first@qrt.kyn.example\r\n   first@qrt.kyn.example\r\n"
            "   second@qrt.kyn.example\r\n");
  EXPECT_EQ(read_file(kAddressListName), "first@qrt.kyn.example, second@qrt.kyn.example, ");
}

TEST_F(ExtractionTest, nothing_found_leaves_three_empty_files) {
  write_people({person(1, "bx"), {"Other Code", "   UP@QRTX.KYN.EXAMPLE"}});
  write_file(kAddressListName, "earlier");
  write_file(kExtractTextName, "earlier");
  write_file(kExtractRecordsName, padded_record("earlier"));
  EXPECT_EQ(extract({"qrt"}), 0);
  expect_files({"", "", ""});
}

TEST_F(ExtractionTest, a_second_extraction_replaces_all_three_files) {
  write_people({person(1, "qrt"), person(2, "bx"), person(3, "qrt"), person(4, "bx"),
                person(5, "bx"), person(6, "bx")});
  ASSERT_EQ(extract({"qrt"}), 2);
  ASSERT_EQ(extract({"bx"}), 4);
  expect_files(expected_files({5, 9, 11, 13}));
  EXPECT_EQ(read_file(kAddressListName),
            "p2@bx.kyn.example, p4@bx.kyn.example, p5@bx.kyn.example, \r\np6@bx.kyn.example, ");
  EXPECT_EQ(read_file(kExtractRecordsName).substr(0, 80), padded_record(lines_[3]));
}

TEST_F(ExtractionTest, an_error_mid_scan_leaves_the_earlier_files_and_no_temporary_one) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 4000; ++n) lines.push_back("   p" + std::to_string(n) + "@qrt.kyn");
  write_list(lines);
  write_file(kAddressListName, "earlier cc");
  write_file(kExtractTextName, "earlier lst");
  write_file(kExtractRecordsName, padded_record("earlier rnd"));
  const std::set<std::string> before = directory_entries();
  {
    // Records before and after: 640,000 bytes, well past what is held
    // back before the first write.
    FileSizeLimit full_disk(100'000);
    EXPECT_THROW(extract({"qrt"}), std::system_error);
  }
  EXPECT_EQ(read_file(kAddressListName), "earlier cc");
  EXPECT_EQ(read_file(kExtractTextName), "earlier lst");
  EXPECT_EQ(read_file(kExtractRecordsName), padded_record("earlier rnd"));
  EXPECT_EQ(directory_entries(), before);
}

}  // namespace
}  // namespace kyn::testing
