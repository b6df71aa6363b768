// A census taken whole: its progress in order, the two files it puts in
// place as the result it returns, an old census that leaves nothing
// behind, and the census printed in each format of the command.
#include "lists/census/census_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "census_progress_log.h"
#include "lists/census/census_formats.h"
#include "records/record_file.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn {
namespace {

using testing::CensusProgressLog;
using testing::read_file;
using testing::records_of;
using testing::ScopedTempDir;
using testing::write_file;

// The 23 headings fill records 1 to 23, so the people's addresses stand in records 25, 27 and 29.
// Anna and Cher share bx, which gives two departments for three employees.
class TakeCensusTest : public ::testing::Test {
 protected:
  TakeCensusTest() {
    std::vector<std::string> lines(23, "heading");
    for (const char* line :
         {"Berg Anna, Bl\x86"
          "b\x84r",
          "   anna@bx.kyn.example", "Svensson Sven, Hj\x94rt", "   sven@qrt.kyn.example",
          "Cher, Bl\x86"
          "b\x84r",
          "   cher@bx.kyn.example"})
      lines.push_back(line);
    write_file("KYN-LIST.RND", records_of(lines));
  }

  // Opens the list anew on each call and appends the progress to log_, so a test that counts log
  // lines must take the census just once.
  CensusResult take() {
    const RecordFile list("KYN-LIST.RND");
    return take_census(list, log_, nullptr);
  }

  // Members are built before the constructor's body runs, so the directory is there when the list
  // is written.
  ScopedTempDir dir_;
  CensusProgressLog log_;
};

// The screen clears for the sort when the count is done.
TEST_F(TakeCensusTest, the_count_is_reported_done_between_the_departments_and_the_sort) {
  take();
  // Cher's address in record 29 adds to bx and reports no new department.
  ASSERT_EQ(log_.lines.size(), 4u);
  EXPECT_TRUE(log_.lines[0].starts_with("new 25 1 [bx - "));
  EXPECT_TRUE(log_.lines[1].starts_with("new 27 2 [qrt - "));
  EXPECT_EQ(log_.lines[2], "counted");
  // bx already stands before qrt, so one pass without an exchange ends the sort.
  EXPECT_EQ(log_.lines[3], "pass 0 0");
}

TEST_F(TakeCensusTest, puts_in_place_what_it_returns_and_nothing_of_an_older_census) {
  // Forty records against the three of the new census: old bytes left behind the new ones would
  // show in the comparison below.
  write_file(kCensusFileName, std::string(40 * RecordFile::kRecordLength, 'x'));
  write_file(kCensusReportName, "an older report\r\n");
  const CensusResult census = take();
  EXPECT_EQ(census.departments, 2);
  EXPECT_EQ(census.employees, 3);
  // Two departments and the totals record.
  EXPECT_EQ(census.records.size(), 3 * RecordFile::kRecordLength);
  EXPECT_EQ(read_file(kCensusFileName), census.records);
  EXPECT_EQ(read_file(kCensusReportName), census.report);
  EXPECT_TRUE(
      census.report.starts_with("bx - Bl\x86"
                                "b\x84r"));
}

// The text is copied only after fclose, which flushes the stream and settles buffer and size; the
// memory is then the caller's to free.
std::string printed(const CensusFormat& format, const CensusResult& census) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  format.make(out, census);
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST_F(TakeCensusTest, each_format_of_the_command_prints_the_census_in_utf8) {
  const CensusResult census = take();
  const std::string bx = "bx - Blåbär" + std::string(49, ' ');
  const std::string qrt = "qrt - Hjört" + std::string(49, ' ');
  // The totals record begins with byte 255, a no-break space.
  const std::string totals =
      "\u00A0TOTAL DEPARTMENTS = 2" + std::string(20, ' ') + "TOTAL Employees =  3";
  // The text format keeps the 60-column field and the totals; csv splits the field into code and
  // name, drops the filling blanks and has no totals line.
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"text", bx + " 2\n" + qrt + " 1\n" + totals + "\n"},
      {"csv", "code,name,count\r\nbx,Blåbär,2\r\nqrt,Hjört,1\r\n"},
  };
  EXPECT_EQ(formats_listed(census_formats()), "text (--print) or csv");
  // A format added to the command fails here until it has a case above.
  ASSERT_EQ(census_formats().size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CensusFormat* format = format_named(census_formats(), c.name);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(printed(*format, census), c.expected);
  }
}

}  // namespace
}  // namespace kyn
