// The list browser run headless: its status rows, the page keys, the letter
// jump with its block frame, the search highlight, the F2/Enter searches as
// the user sees them, and the screen shown when the list file is too small.
#include "browse/list_browser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/still_clock.h"
#include "lists/contact.h"
#include "lists/list_conversion.h"
#include "support/headless_terminal.h"
#include "support/list_fixtures.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "support/watching_terminal.h"
#include "text/cp437.h"
#include "widgets/title_line.h"

namespace kyn::testing {
namespace {

// The solid block of code page 437. The frame of a failed letter jump is built from it, so the
// tests recognise that frame by this character.
constexpr std::uint8_t kFullBlock = 219;

// " filler n" for records 1..count (a blank first, so no letter jumps to
// them), with the given records replaced; texts are written as UTF-8.
std::vector<std::string> list_lines(int count, const std::vector<std::pair<int, std::string>>& at) {
  return numbered_lines(count, " filler", at);
}

// The parentheses pick the count-and-value constructor: repeat(keys::kDown, 7) is a script of
// seven Down presses, and 0 gives an empty script. A negative count would turn into a huge size in
// the cast.
std::vector<ScriptStep> repeat(const std::string& key, int times) {
  return std::vector<ScriptStep>(static_cast<std::size_t>(times), key);
}

// Takes the script by value and returns the longer copy, so calls can be nested inside a table of
// cases: then(repeat(keys::kDown, 7), keys::kPageUp) is eight keys.
std::vector<ScriptStep> then(std::vector<ScriptStep> steps, const std::string& key) {
  steps.push_back(key);
  return steps;
}

// F2, the text typed (UTF-8, arriving as code page 437 keys), Enter.
void search_for(std::vector<ScriptStep>& steps, const std::string& utf8) {
  // The keys are appended to what the script already holds, so two calls make two searches in a
  // row. With an empty text this is F2 followed at once by Enter.
  steps.push_back(keys::kF2);
  // One key per code page 437 byte, not per UTF-8 byte: "äb" is three bytes in the source but two
  // key presses here.
  for (char byte : cp437::from_utf8(utf8)) steps.push_back(std::string(1, byte));
  steps.push_back(keys::kEnter);
}

std::vector<std::string> jump_list() {
  // 70 records of 80 bytes are 5600 bytes, above the 5000 the browser needs to show a page at all.
  // The places matter: 23 is the bottom row on entry, 5 lies inside the first page, the lower-case
  // name at 45 comes before the upper-case one at 50, and Ä (55) and ä (60) have a record each.
  // Moving a line changes the bottoms expected by the tests that use this list.
  return list_lines(70, {
                            {5, "Cederberg Carl"},
                            {23, "Stenberg Sven"},
                            {30, "Andersson Anna"},
                            {40, "Sundberg Sara"},
                            {45, "lundgren lena"},
                            {50, "Lindqvist Lars"},
                            {55, "Äberg Åke"},
                            {60, "äström Ärla"},
                            {65, "[section]"},
                            {68, "Östberg Örjan"},
                        });
}

// Runs the browser on a scripted keyboard and then inspects the console's cells. A test writes a
// list with write_list, plays keys with browse and compares the screen with lines_, which has to
// match what is on disk at the last redraw.
class ListBrowserTest : public ::testing::Test {
 protected:
  // The main menu hands over a cleared blue screen in 15 on 1.
  ListBrowserTest() {
    console_.set_color(15, 1);
    // Clearing comes after set_color so that the blank cells take 15 on 1. Tests rely on that
    // colour in cells the browser leaves alone, such as row 25, column 9.
    console_.clear_screen();
  }

  void write_list(const std::vector<std::string>& lines) {
    // Kept as the expected content for expect_page. A test that changes the file behind the
    // browser's back has to change this copy too.
    lines_ = lines;
    write_file("KYN-LIST.RND", records_of(lines));
  }

  // Runs the browser on the keys, then Esc.
  void browse(const std::vector<ScriptStep>& steps) {
    // Esc is added here, so a script passed in must not hold a key that leaves the browser.
    // Otherwise steps are left over and the check below fails.
    keys_.script(steps);
    keys_.key(keys::kEsc);
    run_list_browser(console_, built_in_contact(), 1.0);
    EXPECT_EQ(keys_.steps_left(), 0u) << "the browser left before Esc";
  }

  // The record counter on row 24 from column 1, in black on grey.
  void expect_counter(std::int32_t bottom) {
    // The number has a blank on both sides, and the blanks are grey as well: 23 takes columns 1-4,
    // 10049 takes columns 1-7.
    const std::string shown = " " + std::to_string(bottom) + " ";
    const int last = static_cast<int>(shown.size());
    EXPECT_EQ(cells_bytes(console_, 24, 1, last), shown) << screen_dump(console_);
    for (int column = 1; column <= last; ++column)
      EXPECT_EQ(console_.cell_attr(24, column), pc_attribute(0, 7)) << column;
  }

  // Rows 1-23 hold records bottom-22 .. bottom, all 80 characters of each.
  void expect_page(std::int32_t bottom) {
    for (int row = 1; row <= 23; ++row) {
      // With bottom 46, row 1 holds record 24 and row 23 holds record 46. The bottom must be at
      // least 23 and no more than the size of lines_: with 22, row 1 would ask for record 0 and
      // the index below would wrap around.
      const std::size_t record = static_cast<std::size_t>(bottom - 23 + row);
      // A fatal check, so one wrong page gives one screen dump instead of 23. It leaves this
      // helper alone, not the calling test, and the counter is then not checked.
      ASSERT_EQ(row_bytes(console_, row), to_record(lines_[record - 1]))
          << "row " << row << screen_dump(console_);
    }
    expect_counter(bottom);
  }

  // The columns of `row` shown in light magenta on blue.
  std::vector<int> highlighted(int row) const {
    // Columns count from 1, as on the console, so a result of {1, 2, 3} means the first three
    // characters of the record. An empty result means the row has no highlight.
    std::vector<int> columns;
    for (int column = 1; column <= 80; ++column)
      if (console_.cell_attr(row, column) == pc_attribute(13, 1)) columns.push_back(column);
    return columns;
  }

  bool frame_shown() const {
    // Looks at the two side columns, 1 and 16, of the three frame rows. One missing block already
    // counts as no frame, so remains of a frame are caught by expect_page comparing whole rows,
    // not here.
    for (int row = 20; row <= 22; ++row)
      if (console_.cell_char(row, 1) != kFullBlock || console_.cell_char(row, 16) != kFullBlock)
        return false;
    return true;
  }

  ScopedTempDir dir_;
  // The order of these members matters: the keyboard takes the clock, the watching terminal wraps
  // the keyboard, and the console takes the terminal and the clock. Members are built in the order
  // they are declared, so each has to stand after the ones it refers to.
  StillClock clock_;
  HeadlessTerminal keys_{clock_};
  WatchingTerminal terminal_{keys_};
  Console console_{terminal_, clock_};
  std::vector<std::string> lines_;
};

// --- the page and its keys ----------------------------------------------------

TEST_F(ListBrowserTest, first_page_with_status_row_and_title_line) {
  write_list(list_lines(100, {}));
  browse({});
  expect_page(23);
  for (int row = 1; row <= 23; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(console_.cell_attr(row, column), pc_attribute(15, 1)) << row << "," << column;

  struct Label {
    int from;
    std::string text;
    int attribute;
  };
  // The labels join without gaps: six characters from column 10 end at 15, "H" follows at 16, and
  // the last one, 14 characters from 48, ends at 61. Highlighted initials are entries of their own
  // because their colour differs from the rest of the word.
  const std::vector<Label> labels = {
      {10, " [F1] ", pc_attribute(0, 2)},
      {16, "H", pc_attribute(15, 2)},
      {17, "ELP ", pc_attribute(0, 2)},
      {21, " [F2] ", pc_attribute(0, 4)},
      {27, "S", pc_attribute(15, 4)},
      {28, "earch ", pc_attribute(0, 4)},
      {34, " [Enter] More ", pc_attribute(0, 5)},
      {48, " [Esc] EXIT   ", pc_attribute(0, 7)},
  };
  for (const Label& label : labels) {
    SCOPED_TRACE(label.text);
    const int to = label.from + static_cast<int>(label.text.size()) - 1;
    EXPECT_EQ(cells_bytes(console_, 24, label.from, to), label.text);
    for (int column = label.from; column <= to; ++column)
      EXPECT_EQ(console_.cell_attr(24, column), label.attribute) << column;
  }

  // Making the title restarts the random generator from its fixed seed, so this copy equals the
  // one on the screen however many draws were made before. Its 37 characters from column 10 end at
  // 46, and 34 blanks fill the row up to column 80.
  const std::string title = restart_random_and_restore_title(console_);
  ASSERT_EQ(title.size(), 37u);
  EXPECT_EQ(cells_bytes(console_, 25, 10, 46), title);
  EXPECT_EQ(cells_bytes(console_, 25, 47, 80), std::string(34, ' '));
  for (int column = 10; column <= 80; ++column)
    EXPECT_EQ(console_.cell_attr(25, column), pc_attribute(0, 7)) << column;
  // Cells the browser never writes keep what the menu left there.
  EXPECT_EQ(console_.cell_attr(25, 9), pc_attribute(15, 1));
  // Column 62 is the first one behind the labels, which end at 61.
  EXPECT_EQ(console_.cell_attr(24, 62), pc_attribute(15, 1));
}

TEST_F(ListBrowserTest, page_keys_stop_at_the_first_and_last_page) {
  struct Case {
    const char* name;
    std::vector<ScriptStep> keys;
    std::int32_t bottom;
  };
  // Page Up from 30 would give 30 - 23 = 7, which is held at 23, the lowest bottom record. Eleven
  // Page Downs go 46, 69, 92 in whole pages and then 93 to 100 in eight single steps. The extended
  // key is built with an explicit length because its first byte is zero, which would otherwise end
  // the string.
  const std::vector<Case> cases = {
      {"on entry", {}, 23},
      {"Up on the first page", {keys::kUp}, 23},
      {"Page Up on the first page", {keys::kPageUp}, 23},
      {"Home on the first page", {keys::kHome}, 23},
      {"Down", {keys::kDown}, 24},
      {"Down then Up", {keys::kDown, keys::kUp}, 23},
      {"Page Down", {keys::kPageDown}, 46},
      {"Down seven times", repeat(keys::kDown, 7), 30},
      {"Page Up from 30 shows the first page, not 7", then(repeat(keys::kDown, 7), keys::kPageUp),
       23},
      {"End shows the last record on row 23", {keys::kEnd}, 100},
      {"Down at the end", {keys::kEnd, keys::kDown}, 100},
      {"Up from the end", {keys::kEnd, keys::kUp}, 99},
      {"Page Down at the end", {keys::kEnd, keys::kPageDown}, 100},
      {"Page Up from the end", {keys::kEnd, keys::kPageUp}, 77},
      {"Home from the end", {keys::kEnd, keys::kHome}, 23},
      // 92 + 23 passes the last record, so the page moves by one.
      {"Page Down with fewer than 23 below", repeat(keys::kPageDown, 4), 93},
      {"Page Down with one record below", repeat(keys::kPageDown, 11), 100},
      {"another extended key", {std::string("\0=", 2)}, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The screen is not cleared between cases, so expect_page also shows that the browser writes
    // over whatever the case before left on rows 1-23.
    write_list(list_lines(100, {}));
    browse(c.keys);
    expect_page(c.bottom);
  }
}

TEST_F(ListBrowserTest, counter_update_leaves_no_old_digits_behind) {
  struct Case {
    const char* name;
    std::int32_t records;
    std::vector<ScriptStep> keys;
    std::int32_t bottom;
  };
  // " 10050 " takes seven cells and " 23 " four, so going back to 23 leaves columns 5-7 to be
  // blanked. Five blanks would do for 150, but not for the five-digit numbers.
  const std::vector<Case> cases = {
      {"from 150 back to 23", 150, {keys::kEnd, keys::kHome}, 23},
      {"from 10050 back to 23", 10050, {keys::kEnd, keys::kHome}, 23},
      {"from 10050 to 10049", 10050, {keys::kEnd, keys::kUp}, 10049},
      {"a letter key that does not jump", 10050, {keys::kEnd, keys::kHome, std::string("7")}, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a clean screen, so whatever stands behind the counter comes from this case and
    // not from the one before.
    console_.set_color(15, 1);
    console_.clear_screen();
    write_list(list_lines(c.records, {}));
    browse(c.keys);
    expect_counter(c.bottom);
    // Behind the counter up to the hot-key labels: blanks in the list colours.
    const int after = static_cast<int>(std::to_string(c.bottom).size()) + 3;
    // The first cell behind the counter is its digits plus two blanks plus one: column 5 for 23,
    // column 8 for 10049. Column 9 is the last before the labels.
    for (int column = after; column <= 9; ++column) {
      EXPECT_EQ(console_.cell_char(24, column), ' ') << column;
      EXPECT_EQ(console_.cell_attr(24, column), pc_attribute(15, 1)) << column;
    }
  }
}

TEST_F(ListBrowserTest, every_redraw_reads_the_page_from_the_file_again) {
  write_list(list_lines(100, {}));
  // Before the third key (Up) record 5 changes on disk.
  terminal_.run_before_poll(1, [] { RecordFile("KYN-LIST.RND").write_record(5, "Changed"); });
  browse({keys::kDown, keys::kUp});
  // Record 5 is element 4. Going back from 24 to 23 shows it on row 5 again, and a page kept in
  // memory would still have the old text there.
  lines_[4] = "Changed";
  expect_page(23);
}

// Keys typed ahead are dropped after each row of a redraw, so a held-down
// key cannot queue up moves; the first page and a letter jump's page are
// written without that.
TEST_F(ListBrowserTest, redraw_drops_typed_ahead_keys_after_each_row) {
  struct Case {
    const char* name;
    std::vector<ScriptStep> keys;
    // The flushes expected over the whole run, one per row: a redraw of 23 rows gives 23. Enter
    // with nothing searched for redraws the page once more, which makes 46.
    int flushes;
  };
  const std::vector<Case> cases = {
      {"first page", {}, 0},
      {"one redraw", {keys::kDown}, 23},
      {"two redraws", {keys::kDown, keys::kEnter}, 46},
      {"letter jump", {std::string("S"), std::string("\x99")}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_list(jump_list());
    // The terminal counts on through all cases, so each case is measured as a difference.
    const int before = keys_.flushes();
    browse(c.keys);
    EXPECT_EQ(keys_.flushes() - before, c.flushes);
  }
}

TEST_F(ListBrowserTest, help_window_closes_and_the_page_is_redrawn) {
  write_list(list_lines(100, {}));
  // Down first, so that the page has to come back at 24 and not at the entry page. The Enter
  // closes the help window and is not taken as a repeated search.
  browse({keys::kDown, keys::kF1, keys::kEnter});
  expect_page(24);
  // expect_page compares just the characters on these rows, so the colours need a check of their
  // own: the help window covers rows 3-14 in black on grey.
  for (int row = 1; row <= 23; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(console_.cell_attr(row, column), pc_attribute(15, 1)) << row << "," << column;
}

TEST_F(ListBrowserTest, record_numbers_pass_the_sixteen_bit_limit) {
  // 32767 is the largest signed 16-bit number. The last record and both names lie above it, so
  // paging, the letter jump and the search each have to carry a larger one.
  write_list(list_lines(40000, {{35000, "Nyberg Nils"}, {39000, "Lindqvist Lars"}}));
  browse({keys::kEnd});
  expect_page(40000);

  std::vector<ScriptStep> keys = {std::string("L")};
  browse(keys);
  expect_page(39000);

  keys.clear();
  search_for(keys, "nyberg");
  browse(keys);
  expect_page(35000);
}

// --- the letter jump ----------------------------------------------------------

TEST_F(ListBrowserTest, letter_jump_brings_the_first_match_to_the_bottom_row) {
  struct Case {
    const char* name;
    std::vector<ScriptStep> keys;
    std::string typed;  // UTF-8
    std::int32_t bottom;
  };
  // After ten Downs the bottom record is 33. The C stands at record 5, and since no page ends
  // before 23, the first page is shown. From the end, at record 70, no S follows, so the jump goes
  // on from record 1 and stops at 23.
  const std::vector<Case> cases = {
      {"s when the bottom row begins with S keeps the page", {}, "s", 23},
      {"S likewise", {}, "S", 23},
      {"a letter behind the page", {}, "L", 50},
      {"a-z are turned into A-Z; a lower-case l in the list does not count", {}, "l", 50},
      {"a match among records 1-22 shows the first page", repeat(keys::kDown, 10), "c", 23},
      {"from the last page once more from record 1", {keys::kEnd}, "s", 23},
      {"from the last page to a letter further down", {keys::kEnd}, "L", 50},
      {"ä jumps to the first line beginning with ä", {}, "ä", 60},
      {"Ä jumps to the first line beginning with Ä", {}, "Ä", 55},
      {"Ö, the last of the national letters, jumps too", {}, "Ö", 68},
      {"a, the first of the letters, jumps too", {}, "a", 30},
      {"[ jumps like a letter", {}, "[", 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_list(jump_list());
    std::vector<ScriptStep> keys = c.keys;
    for (char byte : cp437::from_utf8(c.typed)) keys.push_back(std::string(1, byte));
    browse(keys);
    expect_page(c.bottom);
    EXPECT_FALSE(frame_shown());
  }
}

TEST_F(ListBrowserTest, letter_with_no_match_shows_cant_find_in_the_frame) {
  write_list(jump_list());
  // Two Downs put the bottom at 25, away from the entry page, so a failed jump that moved or reset
  // the page would show. The typed x appears as X in the message.
  browse({keys::kDown, keys::kDown, std::string("x")});
  expect_counter(25);
  for (int row = 20; row <= 22; ++row) {
    SCOPED_TRACE(row);
    for (int column = 1; column <= 16; ++column)
      EXPECT_EQ(console_.cell_attr(row, column), pc_attribute(15, 1)) << column;
  }
  const std::string block(1, static_cast<char>(kFullBlock));
  EXPECT_EQ(cells_bytes(console_, 20, 1, 16), std::string(16, static_cast<char>(kFullBlock)));
  // Two blocks, the 13 characters of the message and one block make the 16 columns of the frame.
  EXPECT_EQ(cells_bytes(console_, 21, 1, 16), block + block + " Can't find X" + block);
  EXPECT_EQ(cells_bytes(console_, 22, 1, 16), std::string(16, static_cast<char>(kFullBlock)));
  // The rest of the page stays where it was.
  EXPECT_EQ(row_bytes(console_, 23), to_record(lines_[24]));
  // With 25 at the bottom, row 21 holds record 25 - 23 + 21 = 23, which is element 22. The frame
  // covers its first 16 characters, and the rest must still be the record's own.
  EXPECT_EQ(cells_bytes(console_, 21, 17, 80), to_record(lines_[22]).substr(16));
}

TEST_F(ListBrowserTest, next_redraw_removes_the_frame) {
  // Neither key moves the page here: Enter has no earlier search to repeat. The redraw writes the
  // records over the frame, and the page stays at 23.
  for (const std::string& redraw : {keys::kF3, keys::kEnter}) {
    SCOPED_TRACE(cp437::to_utf8(redraw));
    write_list(jump_list());
    browse({std::string("x"), redraw});
    expect_page(23);
    EXPECT_FALSE(frame_shown());
  }
}

// The characters lie at the edges of the jump ranges: @ is 64, just before A, the backslash is 92,
// just behind [, and { is 123, just behind z.
TEST_F(ListBrowserTest, keys_outside_the_letter_ranges_only_rewrite_the_counter) {
  // â is 131 and Ü 154: just outside the national letters 132-153.
  for (const char* typed : {"7", " ", "@", "\\", "{", "â", "Ü"}) {
    SCOPED_TRACE(typed);
    write_list(jump_list());
    // Down moves off the entry page, so a key wrongly taken as a jump or a reset would not end at
    // 24.
    std::vector<ScriptStep> keys = {keys::kDown};
    for (char byte : cp437::from_utf8(typed)) keys.push_back(std::string(1, byte));
    browse(keys);
    expect_page(24);
    EXPECT_FALSE(frame_shown());
  }
}

TEST_F(ListBrowserTest, letter_jump_page_has_no_highlight) {
  // The search stops at 30, and N then jumps to 50. That page runs from 28 to 50 and holds "berg"
  // on row 3 and on row 23, so a highlight still in force would show up there.
  write_list(list_lines(80, {{30, "Lindberg"}, {50, "Nyberg"}}));
  std::vector<ScriptStep> keys;
  search_for(keys, "berg");
  keys.push_back(std::string("N"));
  browse(keys);
  expect_page(50);
  for (int row = 1; row <= 23; ++row) EXPECT_TRUE(highlighted(row).empty()) << row;
}

// --- searching ------------------------------------------------------------------

TEST_F(ListBrowserTest, highlights_the_first_occurrence_on_every_matching_row) {
  // The search begins behind the bottom record 23 and stops at 30, so the page shows records 8 to
  // 30: record 8 is on row 1, 12 on row 5 and 20 on row 13.
  write_list(list_lines(80, {
                                {8, "Blablab"},
                                {12, "Galbraith LAB"},
                                {20, "Läbb Lena"},
                                {30, "Labrador Lisa"},
                            }));
  std::vector<ScriptStep> keys;
  search_for(keys, "lab");
  browse(keys);
  expect_page(30);
  // "Blablab" holds the text at columns 2-4 and again at 5-7.
  EXPECT_EQ(highlighted(1), (std::vector<int>{2, 3, 4})) << "only the first of two";
  EXPECT_EQ(highlighted(5), (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(highlighted(23), (std::vector<int>{1, 2, 3}));
  // The record's own characters, not the typed ones.
  EXPECT_EQ(cells_bytes(console_, 23, 1, 3), "Lab");
  EXPECT_EQ(cells_bytes(console_, 5, 11, 13), "LAB");
  // Row 13 is the near miss, "Läbb", where ä does not count as a. The other rows are filler lines.
  for (int row : {2, 3, 4, 6, 13, 22}) EXPECT_TRUE(highlighted(row).empty()) << row;
}

TEST_F(ListBrowserTest, national_letters_are_compared_exactly) {
  // Record 35 comes first and would stop the search if Ä matched ä. It is passed over, and on the
  // page ending at 40 it stands on row 18.
  write_list(list_lines(80, {{35, "Äberg Åke"}, {40, "Väbel Ville"}}));
  std::vector<ScriptStep> keys;
  search_for(keys, "äb");
  browse(keys);
  expect_page(40);
  EXPECT_TRUE(highlighted(18).empty()) << "Ä is not ä";
  EXPECT_EQ(highlighted(23), (std::vector<int>{2, 3}));
}

TEST_F(ListBrowserTest, enter_before_any_search_only_redraws) {
  write_list(list_lines(80, {{40, "@#$ odd line"}}));
  browse({keys::kEnter});
  expect_page(23);
  // A failed search beeps, so silence shows that Enter with nothing searched for is not treated as
  // one.
  EXPECT_EQ(keys_.beeps(), 0);
  EXPECT_EQ(clock_.slept(), std::chrono::microseconds(0));
}

TEST_F(ListBrowserTest, text_only_on_the_bottom_row_is_found_again_without_moving) {
  write_list(list_lines(80, {{40, "Nyberg Nils"}}));
  std::vector<ScriptStep> keys;
  search_for(keys, "nyberg");
  // The repeat runs from 41 to the last record, goes on from record 1 and meets 40 again. Finding
  // the same record counts as a success, so there is no beep.
  keys.push_back(keys::kEnter);
  browse(keys);
  expect_page(40);
  EXPECT_EQ(keys_.beeps(), 0);
  EXPECT_EQ(highlighted(23), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ListBrowserTest, repeated_enter_brings_each_match_to_the_bottom_and_wraps) {
  struct Case {
    int enters;
    std::int32_t bottom;
  };
  // Matches at 10, 40 and 70; the one at 10 shows on the first page.
  for (const Case& c : std::vector<Case>{{0, 40}, {1, 70}, {2, 23}, {3, 40}, {4, 70}}) {
    SCOPED_TRACE(c.enters);
    write_list(list_lines(80, {{10, "Nyberg A"}, {40, "Nyberg B"}, {70, "Nyberg C"}}));
    std::vector<ScriptStep> keys;
    search_for(keys, "NYBERG");
    for (int i = 0; i < c.enters; ++i) keys.push_back(keys::kEnter);
    browse(keys);
    expect_page(c.bottom);
    if (c.bottom == 23) {
      // On the first page the row number equals the record number, so record 10 is on row 10.
      // "Nyberg" is six characters.
      EXPECT_EQ(highlighted(10).size(), 6u);
    }
    EXPECT_EQ(keys_.beeps(), 0);
  }
}

// A cleared search holds no text at all: the lines holding the characters
// once used to stand for "none" are neither highlighted nor found.
TEST_F(ListBrowserTest, empty_search_input_clears_the_text_and_a_later_enter_fails_whatever_the_list_holds) {
  write_list(list_lines(80, {{30, "@#$ odd line"}, {40, "Nyberg Nils"}, {50, "@#$ again"}}));
  std::vector<ScriptStep> keys;
  search_for(keys, "nyberg");
  search_for(keys, "");
  keys.push_back(keys::kEnter);
  browse(keys);

  // The first search left the page at 40. Neither the empty input nor the failed repeat may move
  // it.
  expect_page(40);
  for (int row = 1; row <= 23; ++row) EXPECT_TRUE(highlighted(row).empty()) << row;
  // Fatal, because the next line takes the first screen kept at a beep and there has to be one.
  ASSERT_EQ(keys_.beeps(), 1) << "the repeated search found a line";
  // The message has to be read from the screen as it was at the beep: by the end of the run row 4
  // holds a record again, as expect_page has just shown.
  const ScreenBuffer& failing = terminal_.shown_at_beep().front();
  EXPECT_EQ(cells_bytes(failing, 4, 10, 64),
            " text string not found...                              ");
  for (int column = 10; column <= 64; ++column)
    EXPECT_EQ(failing.at(4, column).attribute, pc_attribute(0, 7)) << column;
}

TEST_F(ListBrowserTest, national_lower_case_search_finds_only_lower_case) {
  struct Case {
    const char* typed;
    std::int32_t bottom;
  };
  // "öst" stays "öst": Östersund does not hold it, Vöstra does.
  for (const Case& c : std::vector<Case>{{"öst", 30}, {"ÖST", 50}, {"Öst", 50}}) {
    SCOPED_TRACE(c.typed);
    // A to Z are compared without regard to case, so "ÖST" finds "Öst" in record 50. Ö and ö are
    // different letters, so it passes over "Vöstra" in record 30.
    write_list(list_lines(80, {{30, "Vöstra Frölunda"}, {50, "Östersund Olle"}}));
    std::vector<ScriptStep> keys;
    search_for(keys, c.typed);
    keys.push_back(keys::kEnter);  // the only match again: the page stays
    browse(keys);
    expect_page(c.bottom);
    EXPECT_EQ(keys_.beeps(), 0);
  }
}

// --- a list file that is too small ---------------------------------------------

TEST_F(ListBrowserTest, list_of_more_than5000_bytes_is_browsed_otherwise_too_small) {
  // The contact's postal lines, the fourth left empty; the e-mail address is
  // not shown.
  const Contact contact{"Keeper", "Unit", "Department", "", "Box 1", "Sk\x86ne", "k@adm.example"};
  struct Case {
    const char* name;
    std::optional<std::size_t> bytes;  // none: no list file at all
    bool browsed;
  };
  // The limit itself is still too small. With 80 bytes to a record, 62 records are 4960 bytes and
  // 63 are 5040, so 63 is the shortest whole list that can be browsed.
  const std::vector<Case> cases = {
      {"no list file", std::nullopt, false},
      {"62 records", 4960, false},
      {"exactly 5000 bytes", 5000, false},
      {"63 records", 5040, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have left a list file behind. Removing one that is not there is no
    // error, so the first case passes this line as well.
    std::filesystem::remove("KYN-LIST.RND");
    if (c.bytes) {
      const std::vector<std::string> lines = list_lines(63, {});
      // Cuts the 5040 bytes of 63 records to the size wanted: 5000 leaves 62 whole records and
      // half of the last one.
      write_file("KYN-LIST.RND", records_of(lines).substr(0, *c.bytes));
      lines_ = lines;
    }
    console_.set_color(15, 1);
    console_.clear_screen();
    // One key ends either screen: Esc leaves the browser, Enter answers the prompt of the other
    // screen. browse() does not fit here, since it ends with Esc and passes the built-in contact.
    keys_.key(c.browsed ? keys::kEsc : keys::kEnter);
    run_list_browser(console_, contact, 1.0);
    EXPECT_EQ(keys_.steps_left(), 0u);
    if (c.browsed) {
      expect_page(23);
      continue;
    }
    EXPECT_EQ(row_bytes(console_, 1), to_record("VARNOK-D.RND FILE NOT FOUND"));
    EXPECT_EQ(console_.cell_attr(1, 1), pc_attribute(14, 1));
    EXPECT_EQ(row_bytes(console_, 2), std::string(80, ' '));
    EXPECT_EQ(row_bytes(console_, 3), to_record("FULL PROGRAM MAY BE AVAILABLE FROM:"));
    EXPECT_EQ(console_.cell_attr(3, 1), pc_attribute(15, 1));
    EXPECT_EQ(row_bytes(console_, 4), std::string(80, ' '));
    // Six lines for rows 5 to 10, with row 5 taking element 0. The empty fourth one must still use
    // up row 8, or the lines after it would move up. The hex escape in the last line ends before
    // the n, which is no hex digit.
    const std::vector<std::string> postal = {"Keeper", "Unit",  "Department",
                                             "",       "Box 1", "Sk\x86ne"};
    for (int row = 5; row <= 10; ++row) {
      EXPECT_EQ(row_bytes(console_, row), to_record(postal[static_cast<std::size_t>(row - 5)]))
          << "contact line " << row - 4 << screen_dump(console_);
      EXPECT_EQ(console_.cell_attr(row, 1), pc_attribute(15, 1));
    }
    EXPECT_EQ(row_bytes(console_, 11), std::string(80, ' '));
    EXPECT_EQ(row_bytes(console_, 12), to_record("HIT ENTER TO RETURN? "));
    // No status row and no title line.
    EXPECT_EQ(row_bytes(console_, 24), std::string(80, ' '));
    EXPECT_EQ(row_bytes(console_, 25), std::string(80, ' '));
    // The list file is left as it was: none is made where there was none.
    EXPECT_EQ(std::filesystem::exists("KYN-LIST.RND"), c.bytes.has_value());
    if (c.bytes) {
      // The size is compared exactly, so a file that ends in the middle of a record must not be
      // filled up to a whole one.
      EXPECT_EQ(read_file("KYN-LIST.RND").size(), *c.bytes);
    }
  }
}

}  // namespace
}  // namespace kyn::testing
