// The department census run headless: the short-list prompt, the counting
// screen and its progress lines, the update question, the view of the
// census file with its status rows and keys, the report and its closing
// messages, and what is left on disk when a write fails part way.
#include "departments/department_census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/colors.h"
#include "console/screen_buffer.h"
#include "console/still_clock.h"
#include "console/terminal.h"
#include "departments/census_screen_progress.h"
#include "records/record_file.h"
#include "support/file_size_limit.h"
#include "support/headless_terminal.h"
#include "support/list_fixtures.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "support/watching_terminal.h"

namespace kyn::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kCensus[] = "KYN-DEPT.@";
constexpr char kReport[] = "KYN-DEPT.ALL";
// The text is matched letter for letter on the screen, so its wording stays exactly as the census
// prints it.
constexpr std::string_view kQuestion =
    "KYN-DEPT.@ file containing E-MAIL DEPARTMENTS already exits, UPDATE y/n? ";
// In code page 437 the bytes 0x19 and 0x18 are drawn as the down and up arrows. The bar fills all
// 80 columns, which status_rows_and_key_bar checks before it compares the row.
constexpr std::string_view kKeyBar =
    " [\x19\x18] [Page Up/Down] to Scroll               [Esc] to Exit                      ";
const int kListColours = pc_attribute(kBrightWhite, kBlue);
const int kStatusColours = pc_attribute(kBlack, kLightGrey);

// --- fixtures, written out by hand ---------------------------------------------

std::string fitted(std::string_view text, std::size_t length) {
  // Text longer than `length` is cut and shorter text is padded with blanks, so the result has
  // exactly `length` bytes either way.
  std::string fitted(text.substr(0, length));
  fitted.resize(length, ' ');
  return fitted;
}

std::string census_record(std::string_view department, std::string_view count) {
  // A record is 80 bytes: 60 for the department field and 20 for the count. Callers pass the count
  // with its leading blank, as in " 2", because nothing here adds the sign place.
  return fitted(department, 60) + fitted(count, 20);
}

std::string totals_record(int departments, int employees) {
  // Byte 0xFF and the label padded to 42, then the 18 characters of "TOTAL Employees = ", fill the
  // 60-byte field exactly. A longer label would push the second one past the field, where
  // census_record cuts it.
  return census_record(
      fitted("\xFFTOTAL DEPARTMENTS = " + std::to_string(departments), 42) + "TOTAL Employees = ",
      " " + std::to_string(employees));
}

// One report line: the field as stored, the count without trailing blanks.
std::string report_line(std::string_view record) {
  // Needs a record of at least 60 bytes, since substr throws when it starts past the end.
  const std::string_view count = record.substr(60);
  // For the count " 2" and 18 blanks the last non-blank is at index 1, so two characters stay and
  // the line is 60 + 2 + 2 = 64 bytes. If the count is all blanks, npos + 1 wraps to 0 and nothing
  // of it is kept.
  return std::string(record.substr(0, 60)) +
         std::string(count.substr(0, count.find_last_not_of(' ') + 1)) + "\r\n";
}

std::string report_of(const std::vector<std::string>& records) {
  std::string report;
  for (const std::string& record : records) report += report_line(record);
  return report;
}

std::string joined(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record;
  return bytes;
}

// An employee as the list holds one: a line "Name, Unit" and below it the
// address, whose department code the census counts.
struct Employee {
  std::string name_line;
  std::string address;
};

// 23 heading lines, which the census passes over, the employees, then
// plain lines up to 63 records: 5040 bytes, just over the smallest list.
std::vector<std::string> list_of(const std::vector<Employee>& employees) {
  // Employees start at record 24, so the nth name line is record 24 + 2(n-1) and its address the
  // record after it. The progress line test relies on these numbers.
  std::vector<std::string> lines = numbered_lines(23, "KYN staff list, heading line");
  for (const Employee& employee : employees) {
    lines.push_back(employee.name_line);
    lines.push_back(employee.address);
  }
  // Twenty employees already make 23 + 40 = 63 records, so a longer list gets no closing lines and
  // simply grows.
  for (int n = 1; lines.size() < 63; ++n) lines.push_back("closing line " + std::to_string(n));
  return lines;
}

// Codes met in the order qrtx, abc, qrt; qrt has two employees, and its
// address in capitals counts under the same code.
std::vector<std::string> small_list() {
  // qrt is the beginning of qrtx and is met after it, so a search that matched only the beginning
  // of a code would count the two together.
  return list_of({
      {"Berg Anna, Department of Accounts", "anna.berg@QRTX.kyn.example"},
      {"Dahl Bo, Planning Unit", "bo.dahl@abc.kyn.example"},
      {"Ek Eva, Quality Unit", "eva.ek@qrt.kyn.example"},
      {"Fors Fia, Quality Unit", "fia.fors@Qrt.kyn.example"},
  });
}

const std::vector<std::string>& small_census() {
  // Written in sorted order, not in the order small_list gives. Four records are 320 bytes, under
  // the 500 above which the census asks about an existing file.
  static const std::vector<std::string> records = {
      census_record("abc - Planning Unit", " 1"),
      census_record("qrt - Quality Unit", " 2"),
      census_record("qrtx - Department of Accounts", " 1"),
      totals_record(3, 4),
  };
  return records;
}

// A census file from an earlier run: `count` department records of names
// the lists above never give.
std::vector<std::string> old_census(int count) {
  // `count` includes the totals record, so old_census(6) gives five departments and one total, 480
  // bytes.
  std::vector<std::string> records;
  for (int n = 1; n < count; ++n) {
    // Adding 1000 and dropping the first digit keeps leading zeros: 7 becomes 1007 and then "007".
    // The names stay distinct and in order up to 999.
    const std::string number = std::to_string(1000 + n).substr(1);
    records.push_back(census_record("old" + number + " - Earlier Unit " + number, " " + number));
  }
  // The 99 employees are not the sum of the counts above. These records are only viewed, copied to
  // the report or replaced, so the figure need not add up.
  records.push_back(totals_record(count - 1, 99));
  return records;
}

// One step for each character, then Enter. An empty text gives Enter alone, which is how the empty
// answer to the update question is typed.
std::vector<ScriptStep> typed(std::string_view text) {
  std::vector<ScriptStep> steps;
  for (char c : text) steps.push_back(std::string(1, c));
  steps.push_back(keys::kEnter);
  return steps;
}

std::string screen_row(const ScreenBuffer& screen, int row) {
  return cells_bytes(screen, row, 1, 80);
}

std::string dump_of(const ScreenBuffer& screen) {
  std::string dump;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    std::string text = screen_row(screen, row);
    // Bytes outside printable ASCII become dots so that a failure message stays readable. The
    // comparisons use screen_row, which leaves them as they are.
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
    dump += "\n" + std::to_string(100 + row).substr(1) + "|" + text + "|";
  }
  return dump;
}

// Record bytes of 0 (a read beyond the end) show as blank cells.
bool blank_row(const ScreenBuffer& screen, int row) {
  for (int column = 1; column <= 80; ++column) {
    const std::uint8_t c = screen.at(row, column).character;
    if (c != ' ' && c != 0) return false;
  }
  return true;
}

// Compares whole cells, so a change of colour behind the same character counts as a difference
// too.
bool same_cells(const ScreenBuffer& a, const ScreenBuffer& b) {
  for (int row = 1; row <= ScreenBuffer::kRows; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!(a.at(row, column) == b.at(row, column))) return false;
  return true;
}

// Both ends are included, and one attribute has to hold for the whole stretch.
bool row_in_colours(const ScreenBuffer& screen, int row, int from, int to, int attribute) {
  for (int column = from; column <= to; ++column)
    if (screen.at(row, column).attribute != attribute) return false;
  return true;
}

// --- one run of the census ------------------------------------------------------

class CensusRun {
 public:
  // The main menu hands over a cleared blue screen in 15 on 1.
  CensusRun() {
    // The colours come first because clear_screen fills the screen with the current ones.
    console.set_color(kBrightWhite, kBlue);
    console.clear_screen();
  }

  // Runs the census on `before_view` (the answer to a question), then
  // `view_keys`, Esc and the Enter of the closing prompt; the screen as it
  // stood when Esc came is kept.
  void run(std::vector<ScriptStep> before_view, const std::vector<ScriptStep>& view_keys = {}) {
    std::vector<ScriptStep> script = std::move(before_view);
    script.insert(script.end(), view_keys.begin(), view_keys.end());
    // The size is taken before Esc and Enter are added, so it counts only the steps ahead of Esc:
    // typed("n") with one view key makes 3. Adding the two keys earlier would move the snapshot to
    // after the view had closed.
    terminal.run_before_poll(static_cast<int>(script.size()),
                             [this] { at_esc = console.screen(); });
    // A name before :: is looked up only among namespaces, types and templates, so the member
    // `keys` does not hide the namespace here.
    script.push_back(keys::kEsc);
    script.push_back(keys::kEnter);
    keys.script(script);
    run_department_census(console);
    // Catches a census that stops too early. One that asks for more keys than were scripted runs
    // into the end of the script, which the headless terminal reports by throwing ScriptEnded.
    EXPECT_EQ(keys.steps_left(), 0u) << "the census ended before the closing prompt";
  }

  // Looks through the screens handed to the terminal, not just the final one, so it finds text
  // that was cleared later. The text has to begin in column 1, and whatever follows it is ignored.
  bool ever_shown(int row, std::string_view text) const {
    for (const ScreenBuffer& screen : terminal.shown())
      if (cells_bytes(screen, row, 1, static_cast<int>(text.size())) == text) return true;
    return false;
  }

  // Members are built in the order they are declared, and each one below takes a reference to
  // those above it. Reordering them would hand out references to objects not yet built.
  StillClock clock;
  HeadlessTerminal keys{clock};
  WatchingTerminal terminal{keys};
  Console console{terminal, clock};
  // Stays empty when a test calls run_department_census itself or the run ends before Esc, so
  // tests check it before they read it.
  std::optional<ScreenBuffer> at_esc;
};

class DepartmentCensusTest : public ::testing::Test {
 protected:
  void write_list(const std::vector<std::string>& lines) {
    write_file("KYN-LIST.RND", records_of(lines));
  }

  // GoogleTest builds a new fixture for each test but not for each case in a table, so files left
  // by one case are still there for the next. That is why the loops write or remove their files at
  // the start of every case.
  ScopedTempDir dir_;
};

// Rows 1-23 hold records bottom-22 .. bottom of `records`, the counter on
// row 24 reads bottom.
void expect_page(const ScreenBuffer& screen, const std::vector<std::string>& records,
                 std::int32_t bottom) {
  for (int row = 1; row <= 23; ++row) {
    // With bottom 46, row 1 shows record 24 and row 23 shows record 46; the vector counts from 0,
    // hence the - 1 below. `bottom` must lie between 23 and the number of records, or the index
    // falls outside the vector.
    const std::size_t record = static_cast<std::size_t>(bottom - 23 + row);
    // A failing ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(screen_row(screen, row), records[record - 1]) << "row " << row << dump_of(screen);
  }
  // The number is printed with a sign place and a trailing blank, so 23 takes four cells and 100
  // takes five.
  const std::string counter = " " + std::to_string(bottom) + " ";
  const int last = static_cast<int>(counter.size());
  EXPECT_EQ(cells_bytes(screen, 24, 1, last), counter) << dump_of(screen);
  EXPECT_TRUE(row_in_colours(screen, 24, 1, last, kStatusColours));
  // Going from " 100 " back to " 77 " leaves column 5 outside the new number, so that cell has to
  // return to the list colours.
  EXPECT_EQ(screen.at(24, last + 1).attribute, kListColours) << "no grey cell behind the number";
}

// --- a list too short to count ---------------------------------------------------

TEST_F(DepartmentCensusTest, short_list_shows_the_yellow_prompt_and_leaves_the_census_file) {
  struct Case {
    const char* name;
    std::optional<std::string> list;
  };
  // The list must be longer than 5000 bytes. 62 records are 4960, and 63, the size list_of pads
  // to, are 5040.
  const std::vector<Case> cases = {
      {"no list file", std::nullopt},
      {"62 records", records_of(numbered_lines(62, "line"))},
      {"exactly 5000 bytes", std::string(5000, 'x')},
  };
  // Ten records are 800 bytes, enough to bring up the update question if the census got that far.
  const std::string census = joined(old_census(10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("KYN-LIST.RND");
    if (c.list) write_file("KYN-LIST.RND", *c.list);
    write_file(kCensus, census);
    CensusRun run;
    // The run helper does not fit here, because it adds an Esc for the view and an Enter for the
    // closing prompt, and a short list ends the census before either is reached.
    run.keys.script(typed("whatever"));
    run_department_census(run.console);
    EXPECT_EQ(run.keys.steps_left(), 0u);

    const std::string prompt = "KYN-LIST.RND FILE NOT FOUND? whatever";
    EXPECT_EQ(row_bytes(run.console, 1), to_record(prompt)) << screen_dump(run.console);
    EXPECT_TRUE(row_in_colours(run.console.screen(), 1, 1, static_cast<int>(prompt.size()),
                               pc_attribute(kYellow, kBlue)));
    EXPECT_EQ(read_file(kCensus), census);
    if (c.list) {
      // The exact set of names also shows that no report was made.
      EXPECT_EQ(directory_entries(), (std::set<std::string>{"KYN-DEPT.@", "KYN-LIST.RND"}));
      EXPECT_EQ(read_file("KYN-LIST.RND"), *c.list);
    } else {
      EXPECT_EQ(directory_entries(), (std::set<std::string>{"KYN-DEPT.@"})) << "none is made";
    }
  }
}

// --- counting and sorting ----------------------------------------------------------

TEST_F(DepartmentCensusTest, first_census_writes_the_sorted_file_and_views_it) {
  write_list(small_list());
  CensusRun run;
  // With no census file there is no question to answer, so no steps come before the view.
  run.run({});
  EXPECT_EQ(read_file(kCensus), joined(small_census()));

  ASSERT_TRUE(run.at_esc);
  const ScreenBuffer& view = *run.at_esc;
  for (int row = 1; row <= 4; ++row)
    EXPECT_EQ(screen_row(view, row), small_census()[static_cast<std::size_t>(row - 1)]) << row;
  EXPECT_TRUE(row_in_colours(view, 1, 1, 80, kListColours));
  // Below the last record: the blank row read beyond the end, the rows the
  // count cleared, and on row 23 the last pass's text, which no record
  // covers: passes with gaps 2, 1, 1 after exchanges in the first two.
  for (int row = 5; row <= 22; ++row) EXPECT_TRUE(blank_row(view, row)) << row << dump_of(view);
  EXPECT_EQ(cells_bytes(view, 23, 1, 80), fitted(std::string(24, ' ') + "sorted  3  of  3 ", 80))
      << dump_of(view);
  EXPECT_TRUE(row_in_colours(view, 23, 1, 80, kListColours));
}

TEST_F(DepartmentCensusTest, counting_shows_working_on_row25_and_progress_lines_scroll_above_it) {
  // 30 departments, met in an order the sort has to change.
  std::vector<Employee> employees;
  std::vector<std::string> fields(30);
  for (int i = 0; i < 30; ++i) {
    // 7 and 30 have no common factor, so the numbers 0 to 29 each come up once: 0, 7, 14, 21, 28,
    // 5 and so on.
    const std::string number = std::to_string(100 + (i * 7) % 30).substr(1);
    employees.push_back(
        {"Person " + number + ", Unit " + number, "p" + number + "@d" + number + ".kyn"});
    fields[static_cast<std::size_t>(i)] = fitted("d" + number + " - Unit " + number, 60);
  }
  write_list(list_of(employees));
  CensusRun run;
  // Every clock reading is a tick later, so each progress line is shown.
  run.clock.set_step_per_reading(60ms);
  run.run({});

  // These point into the terminal's own list of shown screens, so nothing more may be run on it
  // while they are in use.
  std::vector<const ScreenBuffer*> counting;
  for (const ScreenBuffer& screen : run.terminal.shown())
    if (cells_bytes(screen, 25, 1, 10) == "Working...") counting.push_back(&screen);
  // The first screen is expected to be empty above row 25 and the last to be full of progress
  // lines, so they have to be two different screens.
  ASSERT_GE(counting.size(), 2u) << "the count was never shown";
  const ScreenBuffer& first = *counting.front();
  const ScreenBuffer& last = *counting.back();
  for (const ScreenBuffer* screen : {&first, &last}) {
    EXPECT_TRUE(row_in_colours(*screen, 25, 1, 10, pc_attribute(kBrightWhite + kBlink, kBlue)));
    EXPECT_EQ(cells_bytes(*screen, 25, 11, 80), std::string(70, ' '));
    EXPECT_TRUE(row_in_colours(*screen, 25, 11, 80, kListColours));
  }
  for (int row = 1; row <= 24; ++row) EXPECT_TRUE(blank_row(first, row)) << row;

  // Line n: the address's list record 25 + 2(n-1), census record n, the
  // field. After 30 lines rows 1-23 hold lines 8-30 and row 24 is empty.
  for (int row = 1; row <= 23; ++row) {
    const int n = row + 7;
    const std::string line = " " + std::to_string(25 + 2 * (n - 1)) + "    " + std::to_string(n) +
                             "   " + fields[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(screen_row(last, row), fitted(line, 80)) << "row " << row << dump_of(last);
    EXPECT_TRUE(row_in_colours(last, row, 1, 80, kListColours)) << row;
  }
  EXPECT_TRUE(blank_row(last, 24)) << dump_of(last);

  // The screen check above needs the fields in the order they were met, so they are sorted only
  // now, for comparison with the file.
  std::sort(fields.begin(), fields.end());
  std::vector<std::string> expected;
  for (const std::string& field : fields) expected.push_back(census_record(field, " 1"));
  expected.push_back(totals_record(30, 30));
  EXPECT_EQ(read_file(kCensus), joined(expected));
}

// The blanks in front of each pass's text cover a longer one left on row 23.
TEST_F(DepartmentCensusTest, sort_pass_text_replaces_what_row23_held) {
  struct Case {
    std::int32_t k;
    std::int32_t m;
    std::string text;
  };
  // The last case is the widest: 7 characters for "sorted ", 7 for the first number, 4 for " of "
  // and 7 for the second make 25, exactly columns 25 to 49.
  const std::vector<Case> cases = {
      {0, 0, "sorted  0  of  0 "},
      {22, 87, "sorted  22  of  87 "},
      {10000, 12345, "sorted  10000  of  12345 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CensusRun run;
    run.console.locate(23, 1);
    // Marks the whole row so that every cell the pass text writes can be told from those it leaves
    // alone.
    run.console.put_text(std::string(80, '#'));
    run.console.set_color(kBrightWhite, kBlue);
    CensusScreenProgress progress(run.console);
    progress.sort_pass(c.k, c.m);
    const ScreenBuffer& screen = run.console.screen();
    EXPECT_EQ(cells_bytes(screen, 23, 1, 24), std::string(24, '#'));
    // A text of 17 characters must be followed by 8 blanks, or the end of a longer earlier text
    // would still show.
    EXPECT_EQ(cells_bytes(screen, 23, 25, 49), fitted(c.text, 25));
    EXPECT_EQ(cells_bytes(screen, 23, 50, 80), std::string(31, '#'));
    EXPECT_EQ(run.console.cursor_row(), 24) << "the line end leaves row 23";
    EXPECT_EQ(run.console.cursor_column(), 1);
  }
}

// --- the census file of an earlier run --------------------------------------------

TEST_F(DepartmentCensusTest, update_question_counts_again_only_for_y) {
  struct Case {
    const char* answer;
    bool counts;
  };
  // The first letter decides, in either case: "Yes" counts again, while "x y" does not although it
  // contains a y.
  const std::vector<Case> cases = {
      {"y", true}, {"Yes", true}, {"yes, please", true}, {"n", false}, {"", false}, {"x y", false},
  };
  // 501 bytes: six whole records and a cut-off seventh.
  const std::vector<std::string> old = old_census(6);
  // One byte over the limit: 480 bytes of whole records and 21 more make 501. The test of short
  // files below has 500 bytes, which brings no question.
  const std::string old_bytes = joined(old) + std::string(21, '@');
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
    // Both files are written again for every case, since an answer of y replaces the census file
    // with one of 320 bytes, too short to bring up the question next time.
    write_list(small_list());
    write_file(kCensus, old_bytes);
    CensusRun run;
    // Left by an earlier screen: only a count clears it away.
    run.console.locate(15, 30);
    run.console.put_text("earlier text");
    run.console.locate(1, 1);
    run.run(typed(c.answer));

    EXPECT_TRUE(run.ever_shown(1, kQuestion));
    EXPECT_TRUE(row_in_colours(run.terminal.shown().front(), 1, 1,
                               static_cast<int>(kQuestion.size()), kListColours));
    ASSERT_TRUE(run.at_esc);
    const ScreenBuffer& view = *run.at_esc;
    const std::vector<std::string>& shown = c.counts ? small_census() : old;
    EXPECT_EQ(read_file(kCensus), c.counts ? joined(small_census()) : old_bytes);
    // For the old file only the six whole records reach the report; the 21 bytes after them are
    // left out.
    EXPECT_EQ(read_file(kReport), report_of(shown));
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(screen_row(view, static_cast<int>(i) + 1), shown[i]) << "row " << i + 1;
    // In the old file the seventh record is cut off, and its row stays blank instead of showing
    // the @ signs.
    EXPECT_TRUE(blank_row(view, static_cast<int>(shown.size()) + 1));
    EXPECT_EQ(cells_bytes(view, 15, 30, 41), c.counts ? std::string(12, ' ') : "earlier text")
        << dump_of(view);
  }
}

TEST_F(DepartmentCensusTest, garbage_census_file_is_shown_and_reported_as_it_stands) {
  // Bytes 0 and 255 and counts that are no numbers, and a cut-off last
  // record: the view and the report show what is there.
  std::string garbage;
  for (int i = 0; i < 1000; ++i)
    garbage += static_cast<char>(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : 'x');
  write_list(small_list());
  write_file(kCensus, garbage);
  CensusRun run;
  run.run(typed("n"), {keys::kEnd, keys::kPageUp, keys::kDown});
  ASSERT_TRUE(run.at_esc);
  EXPECT_EQ(read_file(kCensus), garbage) << "only viewed";
  std::string expected_report;
  // 1000 / 80 gives 12 whole records; the 40 bytes left over are not reported.
  for (std::size_t r = 0; r < garbage.size() / 80; ++r) {
    const std::string record = garbage.substr(r * 80, 80);
    std::string count = record.substr(60);
    // No byte of this file is a blank, so nothing is trimmed and each count keeps its full 20
    // bytes.
    count.erase(count.find_last_not_of(' ') + 1);
    expected_report += record.substr(0, 60) + count + "\r\n";
  }
  EXPECT_EQ(read_file(kReport), expected_report);
  EXPECT_EQ(screen_row(*run.at_esc, 1), garbage.substr(0, 80));
}

TEST_F(DepartmentCensusTest, short_census_file_is_counted_afresh_without_asking) {
  // Records the count would otherwise add to (qrt) and leave behind.
  const std::string into = census_record("qrt - Quality Unit", " 40") +
                           census_record("zzz - Closed Unit", " 7") + joined(old_census(4));
  struct Case {
    const char* name;
    std::optional<std::string> census;
  };
  const std::vector<Case> cases = {
      {"no census file", std::nullopt},
      {"an empty one", std::string()},
      {"exactly 500 bytes", into + std::string(20, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_list(small_list());
    std::filesystem::remove(kCensus);
    if (c.census) write_file(kCensus, *c.census);
    CensusRun run;
    run.run({});
    // Ten characters are just the file name, so a question in any wording is caught. The closing
    // message about KYN-DEPT.ALL also starts on row 1 but differs in the tenth character.
    EXPECT_FALSE(run.ever_shown(1, kQuestion.substr(0, 10)));
    EXPECT_EQ(read_file(kCensus), joined(small_census()));
  }
}

// An earlier census file under another letter case is the same file: it is
// asked about, viewed or replaced under its own name.
TEST_F(DepartmentCensusTest, census_file_named_in_lower_case_is_the_census_file) {
  struct Case {
    const char* answer;
    bool counts;
  };
  const std::string old = joined(old_census(10));
  for (const Case& c : {Case{"y", true}, Case{"n", false}}) {
    SCOPED_TRACE(c.answer);
    write_list(small_list());
    write_file("kyn-dept.@", old);
    CensusRun run;
    run.run(typed(c.answer));
    EXPECT_TRUE(run.ever_shown(1, kQuestion));
    EXPECT_EQ(read_file("kyn-dept.@"), c.counts ? joined(small_census()) : old);
    // On a file system that tells letter cases apart, a census written under the capital name
    // would appear here as an extra entry.
    EXPECT_EQ(directory_entries(),
              (std::set<std::string>{"KYN-DEPT.ALL", "KYN-LIST.RND", "kyn-dept.@"}));
  }
}

// --- the view -------------------------------------------------------------------

class CensusViewTest : public DepartmentCensusTest {
 protected:
  // A census file of `count` records from an earlier run, viewed after "n".
  void write_census(int count) {
    // Kept in the fixture because view_after compares the file with these records, so write_census
    // has to be called first.
    records_ = old_census(count);
    write_file(kCensus, joined(records_));
    // The view is reached only with a list long enough to count, even when the answer is n.
    write_list(small_list());
  }

  ScreenBuffer view_after(const std::vector<ScriptStep>& keys) {
    CensusRun run;
    run.console.locate(15, 30);
    // Cells the view never draws keep this text, which is how fewer_than23_records tells a full
    // redraw from none.
    run.console.put_text("earlier text");
    run.console.locate(1, 1);
    run.run(typed("n"), keys);
    EXPECT_EQ(read_file(kCensus), joined(records_)) << "viewing never writes the census file";
    // If Esc was never reached, a fresh screen is returned and the comparisons in the test fail,
    // where reading the empty optional would be undefined.
    return run.at_esc.value_or(ScreenBuffer());
  }

  std::vector<std::string> records_;
};

TEST_F(CensusViewTest, status_rows_and_key_bar) {
  write_census(100);
  const ScreenBuffer view = view_after({});
  expect_page(view, records_, 23);

  struct Label {
    int from;
    std::string_view text;
  };
  // Each label ends at from + size - 1: columns 1 to 4, 10 to 21 and 55 to 75. The gaps checked
  // below are what remains of the 80 columns.
  for (const Label& label :
       {Label{1, " 23 "}, Label{10, " Department "}, Label{55, " number of employees "}}) {
    SCOPED_TRACE(label.text);
    const int to = label.from + static_cast<int>(label.text.size()) - 1;
    EXPECT_EQ(cells_bytes(view, 24, label.from, to), label.text);
    EXPECT_TRUE(row_in_colours(view, 24, label.from, to, kStatusColours));
  }
  // The cells between the labels are never drawn.
  for (const auto& [from, to] : {std::pair{5, 9}, std::pair{22, 54}, std::pair{76, 80}}) {
    EXPECT_EQ(cells_bytes(view, 24, from, to),
              std::string(static_cast<std::size_t>(to - from + 1), ' '));
    EXPECT_TRUE(row_in_colours(view, 24, from, to, kListColours)) << from;
  }
  ASSERT_EQ(kKeyBar.size(), 80u);
  EXPECT_EQ(screen_row(view, 25), kKeyBar);
  EXPECT_TRUE(row_in_colours(view, 25, 1, 80, pc_attribute(kBrightWhite, kMagenta)));
}

TEST_F(CensusViewTest, page_keys_on_a_hundred_records) {
  auto repeat = [](const std::string& key, int times) {
    return std::vector<ScriptStep>(static_cast<std::size_t>(times), key);
  };
  auto then = [](std::vector<ScriptStep> steps, std::vector<ScriptStep> more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
  };
  struct Case {
    const char* name;
    std::vector<ScriptStep> keys;
    std::int32_t bottom;
  };
  // Page Down adds 23 only if the result stays within the 100 records: 77 gives 100, but 90 would
  // give 113, so it moves by one instead. Going up stops at 23, so Page Up from 30 gives 23 and
  // not 7.
  const std::vector<Case> cases = {
      {"Up on the first page", {keys::kUp}, 23},
      {"Page Up on the first page", {keys::kPageUp}, 23},
      {"Down", {keys::kDown}, 24},
      {"Page Down", {keys::kPageDown}, 46},
      {"Page Up from 30", then(repeat(keys::kDown, 7), {keys::kPageUp}), 23},
      {"End", {keys::kEnd}, 100},
      {"Home from the end", {keys::kEnd, keys::kHome}, 23},
      {"Page Up from the end", {keys::kEnd, keys::kPageUp}, 77},
      {"from 90 Page Down moves by one",
       then({keys::kEnd}, then(repeat(keys::kUp, 10), {keys::kPageDown})), 91},
      {"from 77 Page Down reaches 100", {keys::kEnd, keys::kPageUp, keys::kPageDown}, 100},
      {"Down at 100", {keys::kEnd, keys::kDown}, 100},
      {"Page Down at 100", {keys::kEnd, keys::kPageDown}, 100},
      {"any other key", {std::string("a"), keys::kF1}, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_census(100);
    expect_page(view_after(c.keys), records_, c.bottom);
  }
}

TEST_F(CensusViewTest, fewer_than23_records) {
  write_census(10);
  const ScreenBuffer first = view_after({});
  for (int row = 1; row <= 10; ++row)
    EXPECT_EQ(screen_row(first, row), records_[static_cast<std::size_t>(row - 1)]) << row;
  EXPECT_TRUE(blank_row(first, 11));
  EXPECT_EQ(cells_bytes(first, 15, 30, 41), "earlier text") << "rows below are not drawn";
  // The counter shows the bottom row's number even though the file has only 10 records.
  EXPECT_EQ(cells_bytes(first, 24, 1, 4), " 23 ");

  struct Case {
    const char* name;
    std::vector<ScriptStep> keys;
    bool redrawn;
  };
  // Down, Page Down and End find nothing further to show and leave the screen as it was. Up, Page
  // Up and Home draw all 23 rows again even though the page does not change.
  const std::vector<Case> cases = {
      {"Down", {keys::kDown}, false}, {"Page Down", {keys::kPageDown}, false},
      {"End", {keys::kEnd}, false},   {"End then Down", {keys::kEnd, keys::kDown}, false},
      {"Up", {keys::kUp}, true},      {"Page Up", {keys::kPageUp}, true},
      {"Home", {keys::kHome}, true},  {"End then Up", {keys::kEnd, keys::kUp}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenBuffer view = view_after(c.keys);
    if (!c.redrawn) {
      // Includes the earlier text on row 15, which a redraw would have wiped.
      EXPECT_TRUE(same_cells(view, first)) << dump_of(view);
      continue;
    }
    for (int row = 1; row <= 10; ++row)
      EXPECT_EQ(screen_row(view, row), records_[static_cast<std::size_t>(row - 1)]) << row;
    // A redraw goes on past the end of the file and blanks the rows there, unlike the first
    // drawing, which stopped after row 11.
    for (int row = 11; row <= 23; ++row) EXPECT_TRUE(blank_row(view, row)) << row << dump_of(view);
    EXPECT_TRUE(row_in_colours(view, 15, 1, 80, kListColours));
    EXPECT_EQ(cells_bytes(view, 24, 1, 5), " 23  ");
    EXPECT_TRUE(row_in_colours(view, 24, 1, 4, kStatusColours));
  }
}

// --- the report -----------------------------------------------------------------

TEST_F(DepartmentCensusTest, report_replaces_the_old_one_and_closing_messages_follow) {
  write_list(small_list());
  // Far longer than the new report of four 64-byte lines, so writing over the old file without
  // shortening it would leave a tail of r's.
  write_file(kReport, std::string(5000, 'r'));
  CensusRun run;
  run.run({});
  EXPECT_EQ(read_file(kReport), report_of(small_census()));

  const Console& console = run.console;
  struct Line {
    int row;
    std::string text;
    int attribute;
  };
  const std::vector<Line> lines = {
      {1, "KYN-DEPT.ALL was just made.", pc_attribute(kLightCyan, kBlue)},
      {2, "KYN-DEPT.ALL is a text file with all Departments and number of employees.",
       pc_attribute(kLightCyan, kBlue)},
      {3, "", kListColours},
      {4, "Hit <Enter> after reading above message? ", kListColours},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.row);
    EXPECT_EQ(row_bytes(console, line.row), to_record(line.text)) << screen_dump(console);
    if (!line.text.empty()) {
      EXPECT_TRUE(row_in_colours(console.screen(), line.row, 1, static_cast<int>(line.text.size()),
                                 line.attribute));
    }
  }
  // The closing messages stand on a cleared screen, with nothing left of the view or its status
  // rows.
  for (int row = 5; row <= 25; ++row) EXPECT_TRUE(blank_row(console.screen(), row)) << row;
  EXPECT_EQ(directory_entries(),
            (std::set<std::string>{"KYN-DEPT.@", "KYN-DEPT.ALL", "KYN-LIST.RND"}));
}

// --- a write that fails part way ---------------------------------------------------

// A full disk stands in for any failing write: it fails for root too.
TEST_F(DepartmentCensusTest, failed_write_leaves_the_earlier_files_whole) {
  struct Case {
    const char* name;
    const char* answer;  // to the update question
    const char* failing_file;
  };
  const std::vector<Case> cases = {
      {"the census file, counting again", "y", kCensus},
      {"the report, viewing the old census", "n", kReport},
  };
  // Twelve records are 960 bytes, so the update question appears and the answer chooses which file
  // is written first.
  const std::string census = joined(old_census(12));
  const std::string report = "an earlier report\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_list(small_list());
    write_file(kCensus, census);
    write_file(kReport, report);
    CensusRun run;
    // Built by hand because the census is meant to throw. When the census file fails, Esc and
    // Enter are never read, which the run helper would count as a failure.
    std::vector<ScriptStep> script = typed(c.answer);
    script.push_back(keys::kEsc);
    script.push_back(keys::kEnter);
    run.keys.script(script);
    try {
      // 200 bytes is less than either output: the new census has 320 and the report on the old one
      // 791. The limit starts after the fixture files are written and ends with the try block,
      // before the handler runs.
      const FileSizeLimit full_disk(200);
      run_department_census(run.console);
      ADD_FAILURE() << "the census did not fail";
    } catch (const std::system_error& error) {
      // The message has to name the file that could not be written, which also shows that the
      // failure came at the intended step.
      EXPECT_NE(std::string(error.what()).find(c.failing_file), std::string::npos) << error.what();
    }
    EXPECT_EQ(read_file(kCensus), census);
    EXPECT_EQ(read_file(kReport), report);
    // A partly written file left under another name would show up here.
    EXPECT_EQ(directory_entries(),
              (std::set<std::string>{"KYN-DEPT.@", "KYN-DEPT.ALL", "KYN-LIST.RND"}));
  }
}

}  // namespace
}  // namespace kyn::testing
