// CSV read with libcsv as spreadsheets write it.
#include "lists/import/csv_source.h"

#include <gtest/gtest.h>

#include <string>

#include "lists/import/records_fixture.h"

namespace kyn::testing {
namespace {

// Runs the CSV reader over a text held in memory and returns the records and the header it handed
// on.
KeptRecords read(const std::string& text) {
  return read_with(read_csv, text);
}

TEST(CsvSource, the_header_row_tells_the_separator_and_names_the_fields) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"commas, CR LF", "E-mail Address,Last name\r\nbo@bx.example,Berg\r\n"},
      {"semicolons, a comma in the header's quotes",
       "\"E-mail Address\";\"Last name, family\"\nbo@bx.example;Berg\n"},
      {"tabs", "E-mail Address\tLast name\nbo@bx.example\tBerg\n"},
      {"a byte-order mark, no line end at the end",
       "\xEF\xBB\xBF"
       "email_address,last name\nbo@bx.example,Berg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const KeptRecords kept = read(c.text);
    // A wrong separator would leave the header as one field. The ASSERT keeps the lines below from
    // reading a record that is not there.
    ASSERT_EQ(kept.records.size(), 1u);
    // The field is asked for by its reduced name, to which both "E-mail Address" and
    // "email_address" come down.
    EXPECT_EQ(kept.first(0, "emailaddress"), "bo@bx.example");
    // The header counts as row 1, so the first record is row 2, as a spreadsheet numbers it.
    EXPECT_EQ(kept.records[0].origin, "row 2");
  }
}

TEST(CsvSource, quoted_fields_keep_their_separators_quotes_and_line_ends) {
  // Rows are counted, not lines: the line end inside Bo's department starts no new row, and the
  // row of empty fields, though passed over, keeps its number. So Eva is on row 4.
  const KeptRecords kept = read(
      "name,department,address\n"
      "\"Berg, Bo\",\"Mark\r\noch \"\"vatten\"\"\",bo@bx.example\n"
      ",,\n"                             // a row of empty fields is passed over
      "Ek Eva,Bot,eva@bx.example,,\n");  // empty fields beyond the header's are none
  ASSERT_EQ(kept.records.size(), 2u);
  EXPECT_EQ(kept.first(0, "name"), "Berg, Bo");
  EXPECT_EQ(kept.first(0, "department"), "Mark\r\noch \"vatten\"");
  EXPECT_EQ(kept.first(1, "address"), "eva@bx.example");
  EXPECT_EQ(kept.records[1].origin, "row 4");
  EXPECT_EQ(kept.header, (std::vector<std::string>{"name", "department", "address"}));
}

TEST(CsvSource, a_malformed_or_cut_file_is_a_fault_naming_the_row) {
  // Extra fields are a fault only when they hold something: the 3 under a header of two is one.
  // The octet \xC5 would need a second octet of its letter after it, and an s is none.
  const struct {
    const char* what;
    std::string text;
    const char* said;
  } cases[] = {
      {"a field too few", "a,b,c\n1,2,3\n1,2\n", "row 3: 2 fields, where the header row has 3"},
      {"a field too many", "a,b\n1,2,3\n", "row 2: 3 fields"},
      {"a quote inside a field", "a,b\n1,x\"y\"\n", "row 2 (line 2)"},
      {"cut short inside quotes", "a,b\n1,\"open\n", "cut short: row 2"},
      {"not UTF-8", "a,b\n\xC5sa,1\n", "row 2: text that is not UTF-8"},
      {"UTF-16",
       "\xFF\xFE"
       "a\0,\0b\0",
       "saved in UTF-16"},
      {"nothing at all", "", "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_fault(read_csv, c.text, c.said);
  }
}

}  // namespace
}  // namespace kyn::testing
