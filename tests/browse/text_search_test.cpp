// The browser's text search: the box it draws and takes away, the scan that
// starts behind the bottom row and wraps once to record 1, the folding of
// A-Z only, and the failure message with its tone and pause.
#include "browse/text_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/still_clock.h"
#include "lists/list_conversion.h"
#include "support/headless_terminal.h"
#include "support/list_fixtures.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "support/watching_terminal.h"
#include "text/cp437.h"

namespace kyn::testing {
namespace {

// True when every cell of the range has the attribute.
bool all_attr(const ScreenBuffer& screen, int row, int from, int to, int attribute) {
  for (int column = from; column <= to; ++column)
    if (screen.at(row, column).attribute != attribute) return false;
  return true;
}

const std::string kPromptFirst = " SEARCH: Enter text string (line by line search only)  ";
const std::string kPromptSecond = "   or <Enter> only to EXIT                             ";
const std::string kNotFound = " text string not found...                              ";

// "line n" for records 1..count, with a few lines replaced.
std::vector<std::string> lines_with(int count, const std::vector<std::pair<int, std::string>>& at) {
  return numbered_lines(count, "line", at);
}

class TextSearchTest : public ::testing::Test {
 protected:
  TextSearchTest() {
    console_.set_color(15, 1);
    console_.clear_screen();
    for (int row = 1; row <= 23; ++row) {
      console_.locate(row, 1);
      console_.put_text(std::string(80, static_cast<char>('a' + row % 26)));
    }
  }

  void open_list(const std::vector<std::string>& lines) {
    write_file("KYN-LIST.RND", records_of(lines));
    list_.open();
  }

  void run(SearchMode mode) { state_ = TextSearch(console_, list_, 1.0).run(mode, state_); }

  ScopedTempDir dir_;
  StillClock clock_;
  HeadlessTerminal keys_{clock_};
  WatchingTerminal terminal_{keys_};
  Console console_{terminal_, clock_};
  ListFile list_;
  SearchState state_{std::nullopt, 23};
};

TEST(FoldAsciiCase, folds_only_the_letters_a_to_z) {
  EXPECT_EQ(fold_ascii_case("ABC xyz @[`{ 019"), "abc xyz @[`{ 019");
  // Ä (142) and Ö (153) stay what they are; so do ä (132) and ö (148).
  EXPECT_EQ(fold_ascii_case("\x8E\x99\x84\x94Z"), "\x8E\x99\x84\x94z");
}

// Each case: the list's replaced lines, where the bottom row stands, the
// search text, and the record found (0: not found).
TEST_F(TextSearchTest, scan_starts_behind_the_bottom_row_and_wraps_once) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> lines;
    std::int32_t bottom;
    std::string text;
    std::int32_t found;
  };
  const std::vector<Case> cases = {
      {"next match behind the bottom row",
       {{10, "Nyberg"}, {40, "Nyberg"}, {70, "Nyberg"}},
       23,
       "nyberg",
       40},
      {"from a match, the next one",
       {{10, "Nyberg"}, {40, "Nyberg"}, {70, "Nyberg"}},
       40,
       "nyberg",
       70},
      {"from the last match, wraps to the first",
       {{10, "Nyberg"}, {40, "Nyberg"}},
       40,
       "nyberg",
       10},
      {"only on the bottom row: found there again", {{30, "Nyberg"}}, 30, "nyberg", 30},
      {"bottom row on the last record", {{5, "Nyberg"}}, 80, "nyberg", 5},
      {"text only on the last record", {{80, "Nyberg"}}, 23, "nyberg", 80},
      {"nowhere", {{10, "Nyberg"}}, 23, "lindqvist", 0},
      {"lower case finds upper case", {{50, "LABRADOR"}}, 23, "lab", 50},
      {"upper-case search text is folded too", {{50, "labrador"}}, 23, "LaB", 50},
      {"comma and quote are ordinary", {{33, "Berg, \"Bo\""}}, 23, "g, \"b", 33},
      {"\xC3\xA4 does not find \xC3\x84",
       {{50,
         "\xC3\x84"
         "berg"}},
       23,
       "\xC3\xA4"
       "b",
       0},
      {"\xC3\xA4 finds \xC3\xA4",
       {{50,
         "B\xC3\xA4"
         "ck"}},
       23,
       "\xC3\xA4"
       "c",
       50},
      {"öst finds Vöstra, not Östersund", {{40, "Östersund"}, {60, "Vöstra"}}, 23, "öst", 60},
      {"Öst finds Östersund", {{40, "Vöstra"}, {60, "Östersund"}}, 23, "Öst", 60},
      {"never across two records",
       {{30, std::string(78, '-') + "ny"}, {31, "berg"}},
       23,
       "nyberg",
       0},
      {"a text longer than a record", {{30, std::string(80, 'x')}}, 23, std::string(81, 'x'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("KYN-LIST.RND");
    open_list(lines_with(80, c.lines));
    state_ = {cp437::from_utf8(c.text), c.bottom};
    const int beeps_before = keys_.beeps();
    run(SearchMode::kRepeat);
    EXPECT_EQ(state_.bottom_record, c.found == 0 ? c.bottom : c.found);
    EXPECT_EQ(keys_.beeps() - beeps_before, c.found == 0 ? 1 : 0) << "one beep when not found";
  }
}

// The list is read in blocks of 4096 records counted from where a pass
// starts: the first pass from the record behind the bottom row, the second
// from record 1. Matches just before, on and after the edges of blocks, and
// in the last piece of a list that is not a whole block, are all found.
TEST_F(TextSearchTest, finds_matches_at_the_edges_of_blocks) {
  struct Case {
    std::int32_t place;
    std::int32_t bottom;
  };
  const std::vector<Case> cases = {
      {4095, 10000}, {4096, 10000}, {4097, 10000}, {8192, 10000}, {8193, 10000},
      {4119, 23},    {4120, 23},    {4121, 23},    {10000, 23},   {9999, 9998},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "match at " << c.place << ", bottom " << c.bottom);
    std::filesystem::remove("KYN-LIST.RND");
    open_list(lines_with(10000, {{c.place, "Nyberg"}}));
    state_ = {"nyberg", c.bottom};
    run(SearchMode::kRepeat);
    EXPECT_EQ(state_.bottom_record, c.place);
  }
  EXPECT_EQ(keys_.beeps(), 0);
}

// A piece of a record at the end of the file is no record.
TEST_F(TextSearchTest, cut_off_last_record_is_not_searched) {
  write_file("KYN-LIST.RND", records_of(lines_with(80, {})) + "Nyberg");
  list_.open();
  state_ = {"nyberg", 80};
  run(SearchMode::kRepeat);
  EXPECT_EQ(state_.bottom_record, 80);
  EXPECT_EQ(keys_.beeps(), 1);
}

TEST_F(TextSearchTest, new_search_asks_in_the_box_and_folds_the_text) {
  open_list(lines_with(80, {{50, "Lindqvist Lars"}}));
  const ScreenBuffer before = console_.screen();
  keys_.type("LindQ");
  keys_.key(keys::kEnter);
  run(SearchMode::kNew);

  EXPECT_EQ(state_.text, "lindq");
  EXPECT_EQ(state_.bottom_record, 50);
  EXPECT_EQ(keys_.beeps(), 0);

  // The screen shown while the input waited: prompts in red on grey, the
  // box in bright white on grey, its shadow in light grey on black.
  ASSERT_FALSE(terminal_.shown().empty());
  const ScreenBuffer& asking = terminal_.shown().front();
  EXPECT_EQ(cells_bytes(asking, 3, 10, 64), kPromptFirst);
  EXPECT_EQ(cells_bytes(asking, 4, 10, 64), kPromptSecond);
  EXPECT_TRUE(all_attr(asking, 3, 10, 64, pc_attribute(4, 7)));
  EXPECT_TRUE(all_attr(asking, 4, 10, 64, pc_attribute(4, 7)));
  EXPECT_EQ(cells_bytes(asking, 5, 10, 64), std::string(55, ' '));
  EXPECT_TRUE(all_attr(asking, 5, 10, 64, pc_attribute(15, 7)));
  for (int row = 4; row <= 5; ++row) EXPECT_TRUE(all_attr(asking, row, 65, 66, pc_attribute(7, 0)));
  EXPECT_TRUE(all_attr(asking, 6, 12, 66, pc_attribute(7, 0)));
  EXPECT_EQ(asking.at(6, 11).attribute, pc_attribute(15, 1)) << "the shadow starts at column 12";
  // The shadow keeps the characters under it.
  EXPECT_EQ(cells_bytes(asking, 6, 12, 66), cells_bytes(before, 6, 12, 66));

  // What was typed echoes at row 5, column 10, in black on grey.
  const ScreenBuffer& typed = terminal_.shown().back();
  EXPECT_EQ(cells_bytes(typed, 5, 10, 14), "LindQ");
  EXPECT_TRUE(all_attr(typed, 5, 10, 14, pc_attribute(0, 7)));

  // Afterwards every cell under the box and its shadow is back.
  for (int row = 3; row <= 6; ++row) {
    SCOPED_TRACE(row);
    for (int column = 10; column <= 66; ++column)
      EXPECT_EQ(console_.screen().at(row, column), before.at(row, column)) << column;
  }
}

TEST_F(TextSearchTest, empty_input_clears_the_search_text_without_searching) {
  open_list(lines_with(80, {{50, "Nyberg"}}));
  state_ = {"nyberg", 30};
  const ScreenBuffer before = console_.screen();
  keys_.type("   ");
  keys_.key(keys::kEnter);
  run(SearchMode::kNew);

  EXPECT_EQ(state_.text, std::nullopt);
  EXPECT_EQ(state_.bottom_record, 30);
  EXPECT_EQ(keys_.beeps(), 0);
  EXPECT_EQ(clock_.slept(), std::chrono::microseconds(0));
  for (int row = 3; row <= 6; ++row)
    EXPECT_EQ(cells_bytes(console_.screen(), row, 10, 66), cells_bytes(before, row, 10, 66)) << row;
}

TEST_F(TextSearchTest, repeated_search_shows_searching_and_keeps_its_text) {
  open_list(lines_with(80, {{50, "Nyberg"}}));
  state_.text = "nyberg";
  run(SearchMode::kRepeat);
  EXPECT_EQ(state_.text, "nyberg");
  EXPECT_EQ(state_.bottom_record, 50);
  ASSERT_FALSE(terminal_.shown().empty());
  const ScreenBuffer& searching = terminal_.shown().front();
  EXPECT_EQ(cells_bytes(searching, 4, 25, 38), " SEARCHING... ");
  EXPECT_TRUE(all_attr(searching, 4, 25, 38, pc_attribute(15, 4)));
  EXPECT_EQ(cells_bytes(searching, 3, 10, 64), std::string(55, ' ')) << "no prompt";
}

// A cleared search fails whatever the lines hold, the characters once
// used to stand for "none" and an empty line among them.
TEST_F(TextSearchTest, failure_shows_the_message_beeps_once_pauses_and_restores) {
  open_list(lines_with(80, {{50, "@#$"}, {60, ""}}));
  state_ = {std::nullopt, 40};  // a cleared search
  const ScreenBuffer before = console_.screen();
  run(SearchMode::kRepeat);

  EXPECT_EQ(state_.bottom_record, 40);
  EXPECT_EQ(state_.text, std::nullopt);
  EXPECT_FALSE(list_.at_end());
  ASSERT_EQ(keys_.beeps(), 1);
  const ScreenBuffer& failing = terminal_.shown_at_beep().front();
  EXPECT_EQ(cells_bytes(failing, 4, 10, 64), kNotFound);
  EXPECT_TRUE(all_attr(failing, 4, 10, 64, pc_attribute(0, 7)));
  // The pause of one second (the tone itself lasts one tick more).
  EXPECT_GE(clock_.slept(), std::chrono::seconds(1));
  EXPECT_LT(clock_.slept(), std::chrono::milliseconds(1200));
  for (int row = 3; row <= 6; ++row)
    EXPECT_EQ(cells_bytes(console_.screen(), row, 10, 66), cells_bytes(before, row, 10, 66)) << row;
}

TEST_F(TextSearchTest, text_longer_than_the_box_shows_its_end_inside_the_box) {
  open_list(lines_with(80, {}));
  const ScreenBuffer before = console_.screen();
  std::string typed;
  for (int n = 0; n < 10; ++n) typed += "abcdefghi" + std::to_string(n);
  keys_.type(typed);
  keys_.key(keys::kEnter);
  run(SearchMode::kNew);

  EXPECT_EQ(state_.text, typed) << "the whole text is searched for";
  // Every screen shown while the text was typed: the end of the text on
  // row 5 from column 10, the cursor's cell at column 64 left free, and
  // every cell outside the box as it was.
  const ScreenBuffer& typed_in = terminal_.shown().back();
  EXPECT_EQ(cells_bytes(typed_in, 5, 10, 64), typed.substr(typed.size() - 54) + " ");
  for (const ScreenBuffer& shown : terminal_.shown()) {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (row >= 3 && row <= 5 && column >= 10 && column <= 64) continue;
        if (row >= 4 && row <= 6 && column >= 65 && column <= 66) continue;  // the shadow
        if (row == 6 && column >= 12) continue;
        ASSERT_EQ(shown.at(row, column), before.at(row, column))
            << "row " << row << ", column " << column;
      }
    }
  }
}

}  // namespace
}  // namespace kyn::testing
