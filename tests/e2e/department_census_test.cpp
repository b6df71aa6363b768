// Menu entry 3 on the sample list through a real terminal: the count, the
// view of the census file with its status rows, the report and back to the
// menu; then the update question on a later census, answered n and y.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/cp437.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

// Compared as it stands with row 1. It is plain ASCII, so its size is also the number of cells
// whose colour is checked.
constexpr std::string_view kQuestion =
    "KYN-DEPT.@ file containing E-MAIL DEPARTMENTS already exits, UPDATE y/n? ";
constexpr std::string_view kClosingPrompt = "Hit <Enter> after reading above message? ";

// Cuts a longer text and pads a shorter one with blanks: fitted(" 300", 20) gives the 4 characters
// and 16 blanks. The length counts bytes, which equals columns for single-byte CP437 text.
std::string fitted(std::string_view text, std::size_t length) {
  std::string fitted(text.substr(0, length));
  fitted.resize(length, ' ');
  return fitted;
}

// Splits the bytes into records of 80 without separators: 7120 bytes give 89 records. A shorter
// rest at the end is dropped, so a damaged file shows up in the record count and not here.
std::vector<std::string> records_of_file(const std::string& bytes) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + 80 <= bytes.size(); at += 80)
    records.push_back(bytes.substr(at, 80));
  return records;
}

// Builds the text report expected for these records. The first 60 columns keep their blanks, while
// the 20 of the count lose those at the right: " 300" and 16 blanks become " 300" and a line end.
// For a blank count find_last_not_of gives npos, and adding 1 wraps to 0, an empty text. A record
// under 60 bytes would throw.
std::string report_of(const std::vector<std::string>& records) {
  std::string report;
  for (const std::string& record : records) {
    const std::string count = record.substr(60);
    report += record.substr(0, 60) + count.substr(0, count.find_last_not_of(' ') + 1) + "\r\n";
  }
  return report;
}

// The view's first page of `records` and its status rows are on the screen.
bool view_shown(const PtySession& session, const std::vector<std::string>& records) {
  // Needs at least 23 records, since records[22] is read without a check; the tests compare the
  // size before they come here. The " 23 " in row 24 goes with the record shown in row 23, the
  // last on the first page.
  return session.text_at(24, 10, 12) == " Department " &&
         session.text_at(24, 55, 21) == " number of employees " &&
         session.text_at(25, 46, 5) == "[Esc]" && session.text_at(24, 1, 4) == " 23 " &&
         session.row_text(1) == cp437::to_utf8(records.front()) &&
         session.row_text(23) == cp437::to_utf8(records[22]);
}

class EndToEndCensus : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so an unreadable sample is reported by
  // its path and not as a puzzling screen.
  void SetUp() override {
    const std::string sample = kyn::testing::read_file(sample_list_path());
    ASSERT_FALSE(sample.empty()) << sample_list_path();
    dir_.write("E-MAIL.KYN", sample);
  }

  // From the menu: Esc leaves the view, Enter the closing prompt.
  void leave_view_and_report(PtySession& session) {
    // The ASSERT macros return from this helper alone: after a failure the calling test goes on
    // with its next line.
    session.type(keys::kEsc);
    ASSERT_TRUE(session.wait_for_text(4, 1, kClosingPrompt)) << session.screen_dump();
    session.type(keys::kEnter);
    ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  }

  ScratchDir dir_;
};

TEST_F(EndToEndCensus, census_of_the_sample_list_views_and_reports_it) {
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  // Must come before the key is typed. "Working..." stands in row 25 until the key bar takes its
  // place, so a later look at the screen could miss it; the history keeps it.
  session.record_row_history(25);
  session.type("3");
  ASSERT_TRUE(session.wait_until([&] { return session.text_at(24, 10, 12) == " Department "; }))
      << session.screen_dump();

  // The sample holds 300 employees in 88 departments.
  const std::vector<std::string> census = records_of_file(dir_.read("KYN-DEPT.@"));
  // One record for each of the 88 departments and one for the totals.
  ASSERT_EQ(census.size(), 89u);
  // The total's parts fill a record exactly: 42 + 18 + 20 = 80 bytes. Its first byte, 0xFF, is the
  // highest there is, so in byte order it comes after the departments.
  EXPECT_EQ(census.back(),
            fitted("\xFFTOTAL DEPARTMENTS = 88", 42) + "TOTAL Employees = " + fitted(" 300", 20));
  // Strictly less proves two things at once: the departments are sorted and none occurs twice. The
  // bound i + 1 < size leaves out the total record.
  for (std::size_t i = 1; i + 1 < census.size(); ++i)
    EXPECT_LT(census[i - 1].substr(0, 60), census[i].substr(0, 60)) << "record " << i + 1;
  EXPECT_TRUE(session.row_ever_started_with(25, "Working..."));

  ASSERT_TRUE(session.wait_until([&] { return view_shown(session, census); }))
      << session.screen_dump();
  EXPECT_TRUE(cells_coloured(session, 24, 1, 4, 0, 7));
  EXPECT_TRUE(cells_coloured(session, 24, 10, 12, 0, 7));
  EXPECT_TRUE(cells_coloured(session, 24, 55, 21, 0, 7));
  // The arrows take three bytes each in UTF-8 but one cell on the screen, so the 80 counts cells:
  // 58 of text and 22 blanks. "[Esc]" thus begins in column 46, where view_shown looks for it.
  EXPECT_EQ(session.text_at(25, 1, 80),
            " [\u2193\u2191] [Page Up/Down] to Scroll               [Esc] to Exit" +
                std::string(22, ' '));
  EXPECT_TRUE(cells_coloured(session, 25, 1, 80, 15, 5));
  EXPECT_TRUE(cells_coloured(session, 1, 1, 80, 15, 1));

  // End brings the last page: the counter goes to the total record, number 89, and row 23 shows
  // it.
  session.type(keys::kEnd);
  ASSERT_TRUE(session.wait_until([&] { return session.text_at(24, 1, 4) == " 89 "; }))
      << session.screen_dump();
  EXPECT_EQ(session.row_text(23), cp437::to_utf8(census.back()));

  session.type(keys::kEsc);
  ASSERT_TRUE(session.wait_for_text(4, 1, kClosingPrompt)) << session.screen_dump();
  EXPECT_EQ(session.text_at(1, 1, 27), "KYN-DEPT.ALL was just made.");
  EXPECT_EQ(session.text_at(2, 1, 73),
            "KYN-DEPT.ALL is a text file with all Departments and number of employees.");
  EXPECT_TRUE(cells_coloured(session, 1, 1, 27, 11, 1));
  EXPECT_EQ(dir_.read("KYN-DEPT.ALL"), report_of(census));

  session.type(keys::kEnter);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
  EXPECT_TRUE(terminal_given_back(session));
}

TEST_F(EndToEndCensus, later_census_asks_before_counting_again) {
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("3");
  ASSERT_TRUE(session.wait_for_text(24, 10, " Department ")) << session.screen_dump();
  leave_view_and_report(session);
  const std::string counted = dir_.read("KYN-DEPT.@");

  // Changed behind the program's back: "n" must show it as it is now.
  std::vector<std::string> changed = records_of_file(counted);
  // Protects both the write to the first record and view_shown, which reads the 23rd.
  ASSERT_GT(changed.size(), 23u);
  // 60 and 20 bytes keep the record at 80; any other length would shift every record after it. The
  // text stands in row 1 of the view, so view_shown sees the difference.
  changed[0] = fitted("zzz - A unit written in by hand", 60) + fitted(" 5", 20);
  std::string changed_bytes;
  for (const std::string& record : changed) changed_bytes += record;
  dir_.write("KYN-DEPT.@", changed_bytes);

  session.type("3");
  ASSERT_TRUE(session.wait_for_text(1, 1, kQuestion)) << session.screen_dump();
  EXPECT_TRUE(cells_coloured(session, 1, 1, static_cast<int>(kQuestion.size()), 15, 1));
  session.type("n\r");
  ASSERT_TRUE(session.wait_until([&] { return view_shown(session, changed); }))
      << session.screen_dump();
  leave_view_and_report(session);
  // After "n" the census file keeps the hand-written record, yet the report is made again from it,
  // as the next check shows.
  EXPECT_EQ(dir_.read("KYN-DEPT.@"), changed_bytes);
  EXPECT_EQ(dir_.read("KYN-DEPT.ALL"), report_of(changed));

  session.type("3");
  ASSERT_TRUE(session.wait_for_text(1, 1, kQuestion)) << session.screen_dump();
  session.type("Y\r");
  // The list itself has not changed, so counting again must bring back the first census byte for
  // byte and drop the hand-written record. The capital Y also shows that the answer is taken in
  // either case.
  ASSERT_TRUE(session.wait_until([&] { return view_shown(session, records_of_file(counted)); }))
      << session.screen_dump();
  leave_view_and_report(session);
  EXPECT_EQ(dir_.read("KYN-DEPT.@"), counted);

  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
}

}  // namespace
}  // namespace kyn::e2e
