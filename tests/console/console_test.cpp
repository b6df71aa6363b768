#include "console/console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/still_clock.h"
#include "support/headless_terminal.h"
#include "support/screen_text.h"

namespace kyn {
namespace {

using testing::HeadlessTerminal;
using testing::Idle;
using testing::row_bytes;
using testing::screen_dump;

class ConsoleTest : public ::testing::Test {
 protected:
  // Marks every row with its number so that moves show.
  void number_rows(int last_row) {
    for (int row = 1; row <= last_row; ++row) {
      console.locate(row, 1);
      console.put_text("row " + std::to_string(row));
    }
  }

  StillClock clock{2026, 12, 21, 12, 0, 0};
  HeadlessTerminal terminal{clock};
  Console console{terminal, clock};
};

TEST_F(ConsoleTest, eighty_characters_on_row_25_do_not_scroll) {
  number_rows(24);
  console.locate(25, 1);
  console.put_text(std::string(80, 'x'));
  EXPECT_EQ(row_bytes(console, 1).substr(0, 5), "row 1") << screen_dump(console);
  EXPECT_EQ(row_bytes(console, 25), std::string(80, 'x'));
}

TEST_F(ConsoleTest, line_end_on_row_24_scrolls_rows_1_to_24_only) {
  number_rows(24);
  console.set_color(14, 4);
  console.locate(25, 1);
  console.put_text("status");
  console.set_color(15, 1);
  console.locate(24, 1);
  console.put_line("last");
  EXPECT_EQ(row_bytes(console, 1).substr(0, 5), "row 2") << screen_dump(console);
  EXPECT_EQ(row_bytes(console, 23).substr(0, 4), "last");
  EXPECT_EQ(row_bytes(console, 24), std::string(80, ' '));
  EXPECT_EQ(console.cell_attr(24, 1), 0x1F) << "the new row is blank in the current colours";
  EXPECT_EQ(row_bytes(console, 25).substr(0, 6), "status");
  EXPECT_EQ(console.cell_attr(25, 1), 0x4E);
  EXPECT_EQ(console.cursor_row(), 24);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST_F(ConsoleTest, twenty_three_full_records_fill_rows_1_to_23) {
  console.locate(1, 1);
  for (int record = 1; record <= 23; ++record)
    console.put_line(std::string(80, static_cast<char>('A' + record - 1)));
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(row_bytes(console, row), std::string(80, static_cast<char>('A' + row - 1)))
        << screen_dump(console);
  EXPECT_EQ(console.cursor_row(), 24);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST_F(ConsoleTest, placement_of_texts) {
  struct Case {
    const char* name;
    int row, column;
    int length;
    int first_row, first_column;  // where the text begins
    int end_row, end_column;      // cursor afterwards (81: waiting for the wrap)
  };
  const Case cases[] = {
      {"fits", 5, 10, 20, 5, 10, 5, 30},
      {"fits exactly to column 80", 5, 61, 20, 5, 61, 5, 81},
      {"does not fit: starts on the next row", 5, 60, 30, 6, 1, 6, 31},
      {"longer than a row from column 1 continues below", 5, 1, 100, 5, 1, 6, 21},
      {"full row from column 1 waits on its row", 7, 1, 80, 7, 1, 7, 81},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console.set_color(7, 0);
    console.clear_screen();
    console.locate(c.row, c.column);
    console.put_text(std::string(static_cast<std::size_t>(c.length), '#'));
    EXPECT_EQ(console.cell_char(c.first_row, c.first_column), '#') << screen_dump(console);
    EXPECT_EQ(console.cursor_row(), c.end_row);
    EXPECT_EQ(console.cursor_column(), c.end_column);
  }
}

TEST_F(ConsoleTest, column_only_locate_after_a_full_row_stays_on_that_row) {
  console.locate(3, 1);
  console.put_text(std::string(80, '.'));
  console.locate_column(10);
  console.put_text("hi");
  EXPECT_EQ(testing::cells_bytes(console, 3, 10, 11), "hi") << screen_dump(console);
  console.locate_column(81);
  console.put_text(std::string(80, '-'));
  EXPECT_EQ(row_bytes(console, 4), std::string(80, '-')) << "the next record starts below";
}

TEST_F(ConsoleTest, last_cell_of_the_screen_does_not_scroll) {
  number_rows(24);
  console.locate(25, 80);
  console.put_text("\xBC");
  EXPECT_EQ(console.cell_char(25, 80), 0xBC);
  EXPECT_EQ(row_bytes(console, 1).substr(0, 5), "row 1") << screen_dump(console);
}

TEST_F(ConsoleTest, numbers_have_a_sign_place_and_a_trailing_blank) {
  struct Case {
    long long value;
    const char* text;
  };
  const Case cases[] = {{23, " 23 "}, {0, " 0 "}, {-5, "-5 "}, {100000, " 100000 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    console.locate(1, 1);
    console.put_text(std::string(10, '_'));
    console.locate(1, 1);
    console.put_number(c.value);
    const std::string text = c.text;
    EXPECT_EQ(testing::cells_bytes(console, 1, 1, static_cast<int>(text.size())), text);
  }
}

TEST_F(ConsoleTest, attributes_read_back_and_convert_back) {
  console.set_color(31, 1);
  console.locate(2, 2);
  console.put_text("b");
  const int attr = console.cell_attr(2, 2);
  EXPECT_EQ(attr, 159);
  const int foreground = attr >= 128 ? (attr - 128) % 16 + 16 : attr % 16;
  const int background = attr >= 128 ? (attr - 128) / 16 : attr / 16;
  EXPECT_EQ(foreground, 31);
  EXPECT_EQ(background, 1);
}

TEST_F(ConsoleTest, clear_screen_uses_the_current_colours) {
  console.set_color(14, 1);
  console.clear_screen();
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(console.cell_attr(row, column), 0x1E) << row << "," << column;
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST_F(ConsoleTest, read_key_returns_at_once_and_extended_keys_have_two_characters) {
  terminal.script({Idle{1}, keys::kDown, std::string("a")});
  EXPECT_EQ(console.read_key(), "");
  const std::string down = console.read_key();
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(down[0], 0);
  EXPECT_EQ(down[1], 80);
  EXPECT_EQ(console.read_key(), "a");
  terminal.script({Idle{3}, std::string("b")});
  EXPECT_EQ(console.wait_for_key(), "b") << "waiting passes over the empty polls";
}

TEST_F(ConsoleTest, read_line_edits_and_trims) {
  struct Case {
    const char* name;
    std::vector<testing::ScriptStep> keys;
    const char* result;
    const char* echo;  // what row 10 shows from column 1
  };
  const Case cases[] = {
      {"only blanks give the empty text", {" ", " ", " ", keys::kEnter}, "", "Name?     "},
      {"blanks around are dropped", {" ", "a", " ", "b", " ", keys::kEnter}, "a b", "Name?  a b "},
      {"backspace removes the last character",
       {"a", "b", keys::kBackspace, "c", keys::kEnter},
       "ac",
       "Name? ac  "},
      {"esc clears the line", {"a", "b", keys::kEsc, "z", keys::kEnter}, "z", "Name? z   "},
      {"extended keys do not edit",
       {"x", keys::kUp, keys::kF1, "y", keys::kEnter},
       "xy",
       "Name? xy  "},
      {"commas and quotes are ordinary", {",", "\"", keys::kEnter}, ",\"", "Name? ,\"  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console.clear_screen();
    console.locate(10, 1);
    terminal.script(c.keys);
    EXPECT_EQ(console.read_line("Name"), c.result);
    const std::string echo = c.echo;
    EXPECT_EQ(testing::cells_bytes(console, 10, 1, static_cast<int>(echo.size())), echo);
    EXPECT_EQ(console.cursor_row(), 11) << "Enter moves to the next row";
    EXPECT_EQ(console.cursor_column(), 1);
  }
}

// However long the line grows, a paste say, it keeps to the rest of the
// prompt's row, showing its end; the text read keeps the whole line.
TEST_F(ConsoleTest, read_line_keeps_the_line_within_the_prompts_row) {
  const struct {
    const char* name;
    std::string prompt;
    int row;           // where the prompt starts
    int line_row;      // where the line is echoed
    int first_column;  // the line's first column
    int row_after_enter;
  } cases[] = {
      {"after a prompt", std::string(60, 'p'), 10, 10, 63, 11},
      {"a prompt that fills its row puts the line on the next", std::string(78, 'p'), 10, 11, 1,
       12},
      {"on row 24 Enter scrolls", std::string(60, 'p'), 24, 24, 63, 24},
  };
  const std::string typed = std::string(200, 'a') + std::string(100, 'z');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console.set_color(7, 0);
    console.clear_screen();
    number_rows(24);
    const ScreenBuffer before = console.screen();
    console.locate(c.row, 1);
    for (const char key : typed) terminal.key(std::string(1, key));
    terminal.key(keys::kEnter);
    const std::string line = typed.substr(0, Console::kMaxLineLength);
    EXPECT_EQ(console.read_line(c.prompt), line);
    const auto shown = static_cast<std::size_t>(80 - c.first_column);  // the cursor's cell free
    const int scrolled = c.row == 24 ? 1 : 0;
    EXPECT_EQ(testing::cells_bytes(console, c.line_row - scrolled, c.first_column, 80),
              line.substr(line.size() - shown) + " ")
        << screen_dump(console);
    for (int row = 1; row <= 24 - scrolled; ++row) {
      if (row == c.line_row - scrolled || row == c.row - scrolled) continue;
      for (int column = 1; column <= 80; ++column)
        ASSERT_EQ(console.screen().at(row, column), before.at(row + scrolled, column))
            << "row " << row << ", column " << column << "\n"
            << screen_dump(console);
    }
    EXPECT_EQ(console.cursor_row(), c.row_after_enter);
    EXPECT_EQ(console.cursor_column(), 1);
  }
}

TEST_F(ConsoleTest, read_line_shows_the_cursor_only_while_reading) {
  terminal.script({"a"});
  EXPECT_THROW(console.read_line("x"), testing::ScriptEnded);
  EXPECT_TRUE(terminal.last_cursor().visible);
  console.clear_screen();
  terminal.script({keys::kEnter});
  console.edit_line();
  EXPECT_FALSE(terminal.last_cursor().visible);
}

// The line holds 255 characters; each one past them sounds the error tone.
// A key typed alone waits out the tone, as the PC did; keys that arrive
// together (a paste) share one tone and none of them waits.
TEST_F(ConsoleTest, characters_past_the_full_line_share_one_tone_when_they_arrive_together) {
  using Steps = std::vector<testing::ScriptStep>;
  const auto keys = [](std::size_t count, char key) { return Steps(count, std::string(1, key)); };
  const auto then = [](Steps steps, const Steps& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
  };
  const std::chrono::microseconds tick{static_cast<long long>(1e6 / Console::kTicksPerSecond)};
  struct Case {
    const char* name;
    Steps keys;
    int tones;
    int waits;  // whole tones waited out
  };
  const Case cases[] = {
      {"a paste of 2000", then(keys(2000, 'x'), {keys::kEnter}), 1, 0},
      {"a paste one past the line", then(keys(256, 'x'), {keys::kEnter}), 1, 0},
      {"a paste that fits", then(keys(255, 'x'), {keys::kEnter}), 0, 0},
      {"one key typed alone after the line filled",
       then(keys(255, 'x'), {Idle{1}, std::string("y"), Idle{1}, keys::kEnter}), 1, 1},
      {"two keys typed alone",
       then(keys(255, 'x'),
            {Idle{1}, std::string("y"), Idle{1}, std::string("y"), Idle{1}, keys::kEnter}),
       2, 2},
      {"two pastes", then(keys(300, 'x'), then({Idle{1}}, then(keys(50, 'y'), {keys::kEnter}))), 2,
       0},
      {"a paste, then a key typed alone",
       then(keys(300, 'x'), {Idle{1}, std::string("y"), Idle{1}, keys::kEnter}), 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.clear_screen();
    const int tones_before = terminal.beeps();
    const auto slept_before = clock.slept();
    terminal.script(c.keys);
    EXPECT_EQ(console.edit_line(), std::string(255, 'x'));
    EXPECT_EQ(terminal.beeps() - tones_before, c.tones);
    EXPECT_EQ(clock.slept() - slept_before, c.waits * tick);
  }
}

TEST_F(ConsoleTest, a_line_edited_in_a_field_never_leaves_it) {
  struct Case {
    const char* name;
    std::string typed;  // "<" stands for Backspace, "!" for Esc
    std::string line;
    const char* field;  // what the field's 12 columns show
    int cursor_column;
  };
  const Case cases[] = {
      {"a short line", "abc", "abc", "abc         ", 33},
      {"eleven characters fill the field but its last column", "abcdefghijk", "abcdefghijk",
       "abcdefghijk ", 41},
      {"a longer line shows its end", "abcdefghijklmnop", "abcdefghijklmnop", "fghijklmnop ", 41},
      {"taken back to fit, it shows from the start again", "abcdefghijklm<<<", "abcdefghij",
       "abcdefghij  ", 40},
      {"esc clears it", "abcdefghijklmnop!xy", "xy", "xy          ", 32},
      {"the whole line is kept however long", std::string(300, 'q'), std::string(255, 'q'),
       "qqqqqqqqqqq ", 41},
  };
  // A field of 12 columns from column 30 of row 5, between marks, on a
  // screen of numbered rows.
  const auto type_into_the_field = [&](const Case& c) {
    console.set_color(7, 0);
    console.clear_screen();
    number_rows(24);
    console.locate(5, 29);
    console.put_text("[");
    console.locate(5, 42);
    console.put_text("]");
    console.set_color(0, 7);
    console.locate(5, 30);
    for (const char key : c.typed)
      terminal.key(key == '<' ? keys::kBackspace : key == '!' ? keys::kEsc : std::string(1, key));
  };
  const auto outside_the_field = [](const ScreenBuffer& screen) {
    std::vector<Cell> cells;
    for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
      for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
        if (row != 5 || column < 30 || column > 41) cells.push_back(screen.at(row, column));
      }
    }
    return cells;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_into_the_field(c);
    const std::vector<Cell> before = outside_the_field(console.screen());
    terminal.script({Idle{1}});  // then the script ends, the line still open
    EXPECT_THROW(console.edit_line_in_field(12), testing::ScriptEnded);
    EXPECT_EQ(testing::cells_bytes(console, 5, 30, 41), c.field) << screen_dump(console);
    EXPECT_EQ(console.cursor_row(), 5);
    EXPECT_EQ(console.cursor_column(), c.cursor_column);
    EXPECT_TRUE(outside_the_field(console.screen()) == before) << screen_dump(console);

    type_into_the_field(c);
    terminal.key(keys::kEnter);
    EXPECT_EQ(console.edit_line_in_field(12), c.line);
    EXPECT_EQ(console.cursor_row(), 5) << "Enter leaves the cursor in the field";
  }
}

TEST_F(ConsoleTest, clock_moves_in_whole_ticks) {
  clock.set(2026, 12, 21, 0, 0, 1.0);
  const double t = console.clock_seconds();
  EXPECT_NEAR(t * Console::kTicksPerSecond, std::round(t * Console::kTicksPerSecond), 1e-6);
  EXPECT_LE(t, 1.0);
  EXPECT_GT(t, 1.0 - 1.0 / Console::kTicksPerSecond);
  clock.advance(std::chrono::milliseconds(20));
  EXPECT_EQ(console.clock_seconds(), t) << "20 ms is less than a tick";
  clock.advance(std::chrono::milliseconds(40));
  EXPECT_GT(console.clock_seconds(), t);
}

TEST_F(ConsoleTest, date_and_time_of_day) {
  clock.set(2026, 12, 5, 9, 5, 30.7);
  const Date today = console.date_today();
  EXPECT_EQ(today.month, 12);
  EXPECT_EQ(today.day, 5);
  EXPECT_EQ(today.year, 2026);
  EXPECT_EQ(console.time_of_day(), "09:05:30");
}

TEST_F(ConsoleTest, random_generator_restarts_from_a_seed) {
  console.random_restart(3.5);
  std::vector<double> first;
  for (int i = 0; i < 50; ++i) first.push_back(console.random_next());
  console.random_restart(3.5);
  for (int i = 0; i < 50; ++i) {
    const double r = console.random_next();
    EXPECT_EQ(r, first[static_cast<std::size_t>(i)]);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}

TEST_F(ConsoleTest, measure_speed_waits_for_midnight_to_pass) {
  // Every reading a little over a tick later: each trial then passes.
  clock.set(2026, 12, 21, 23, 59, 57.0);
  clock.set_step_per_reading(std::chrono::milliseconds(60));
  const double speed = console.measure_speed();
  EXPECT_GT(speed, 0.0);
  EXPECT_EQ(clock.peek().day, 22) << "the measurement began after midnight";
  EXPECT_LT(clock.peek().since_midnight, std::chrono::seconds(5));
}

TEST_F(ConsoleTest, measure_speed_counts_steps_per_millisecond) {
  // Every reading 1 ms later: each run of 10000 steps reads as a
  // millisecond, so the runs that last a tick (54.9 ms) are 54 or 55 of
  // them: about 10000 steps per millisecond.
  clock.set_step_per_reading(std::chrono::milliseconds(1));
  const auto before = clock.peek().since_midnight;
  const double speed = console.measure_speed();
  EXPECT_NEAR(speed, 10000.0, 200.0);
  EXPECT_LT(clock.peek().since_midnight - before, std::chrono::milliseconds(115))
      << "one tick waited for and one timed";
}

TEST_F(ConsoleTest, pause_and_beep_take_time_on_the_clock_and_show_the_screen) {
  const int presents = terminal.presents();
  console.pause_ms(1000.0, 35);
  EXPECT_EQ(clock.slept(), std::chrono::milliseconds(35));
  console.error_beep();
  EXPECT_EQ(terminal.beeps(), 1);
  EXPECT_GT(terminal.presents(), presents);
}

TEST_F(ConsoleTest, a_busy_screen_is_shown_at_most_about_60_times_a_second) {
  // One poll per millisecond of clock time, the screen changing every time.
  const int before = terminal.presents();
  terminal.script({Idle{1000}});
  for (int i = 0; i < 1000; ++i) {
    console.locate(1, 1);
    console.put_number(i);
    console.read_key();
  }
  const int presents = terminal.presents() - before;
  EXPECT_GE(presents, 50);
  EXPECT_LE(presents, 62);
}

TEST_F(ConsoleTest, the_screen_answering_a_key_is_shown_at_once_when_no_key_waits) {
  terminal.script({"a", Idle{2}});
  console.present();
  ASSERT_EQ(console.wait_for_key(), "a");
  console.put_text("answer");
  const int before = terminal.presents();
  console.read_key();  // well within the 60-a-second spacing of the last showing
  EXPECT_EQ(terminal.presents(), before + 1);
}

TEST_F(ConsoleTest, keys_arriving_in_a_stream_keep_the_screen_to_about_60_showings_a_second) {
  // A key at every poll, one millisecond apart, each changing the screen.
  terminal.script(std::vector<testing::ScriptStep>(1000, std::string("x")));
  const int before = terminal.presents();
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(console.read_key(), "x");
    console.locate(1, 1);
    console.put_number(i);
  }
  EXPECT_LE(terminal.presents() - before, 62);
}

}  // namespace
}  // namespace kyn
