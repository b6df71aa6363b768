// The main menu run headless: the screen it draws, the keys it takes and
// the ones it only answers by redrawing its entries, the caption, sparkle
// and clock that keep it alive, the help window over it, and the closing
// animation that ends the program.
#include "menu/main_menu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "console/still_clock.h"
#include "menu/main_menu_logo.h"
#include "support/headless_terminal.h"
#include "support/screen_text.h"
#include "widgets/help_text.h"
#include "widgets/title_line.h"

namespace kyn {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using testing::cells_bytes;
using testing::HeadlessTerminal;
using testing::Idle;
using testing::screen_dump;
using testing::ScriptEnded;
using testing::ScriptStep;

constexpr double kSpeed = 1000;
// More than one clock tick (1/18.2065 s) passes at every poll, so every
// pass of the waiting loop sees the clock move.
constexpr milliseconds kMoreThanATick{60};

constexpr std::uint8_t kBlueScreen = 0x1E;   // 14 on 1, from the first clearing
constexpr std::uint8_t kBrightWhite = 0x1F;  // 15 on 1
constexpr std::uint8_t kGrey = 0x17;         // 7 on 1
constexpr std::uint8_t kNumberBox = 0x70;    // 0 on 7
constexpr std::uint8_t kClosedScreen = 0x07;

const std::string kCaption = "  PRESS NUMBER BELOW:";

// One menu on a fresh console; the still clock starts on 21 December 2026 at
// the given time and moves by `step_per_poll` at every key poll.
struct MenuSession {
  explicit MenuSession(microseconds step_per_poll = kMoreThanATick, double second = 0.5,
                       int hour = 12, int minute = 0)
      : clock(2026, 12, 21, hour, minute, second), terminal(clock, step_per_poll) {}

  // Runs the menu until its key script runs out, the menu still waiting.
  void run_until_script_ends(std::vector<ScriptStep> steps) {
    terminal.script(std::move(steps));
    EXPECT_THROW(show_main_menu(console, kSpeed), ScriptEnded);
  }

  StillClock clock;
  HeadlessTerminal terminal;
  Console console{terminal, clock};
};

bool is_logo_shade_cell(int row, int column) {
  const auto lines = logo_lines();
  const int n = row - kLogoTopRow;
  const int k = column - kLogoColumn;
  if (n < 0 || n >= static_cast<int>(lines.size())) return false;
  const std::string& line = lines[static_cast<std::size_t>(n)];
  return k >= 0 && k < static_cast<int>(line.size()) &&
         static_cast<std::uint8_t>(line[static_cast<std::size_t>(k)]) == kLightShade;
}

void put(ScreenBuffer& screen, int row, int column, const std::string& text,
         std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.set(row, column + static_cast<int>(i),
               Cell{static_cast<std::uint8_t>(text[i]), attribute});
}

void expect_screen(const Console& console, const ScreenBuffer& expected) {
  for (int row = 1; row <= ScreenBuffer::kRows; ++row)
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
      ASSERT_EQ(console.screen().at(row, column), expected.at(row, column))
          << "row " << row << " column " << column << screen_dump(console);
}

std::string scratch_title_line() {
  StillClock clock;
  HeadlessTerminal terminal(clock);
  Console console(terminal, clock);
  return restart_random_and_restore_title(console);
}

// The menu as it is first drawn at 12:00:00 on Monday 21 December 2026.
ScreenBuffer first_drawing() {
  ScreenBuffer screen;
  screen.fill(Cell{' ', kBlueScreen});
  const std::string sides(78, '\xCD');
  put(screen, 1, 1, "\xC9" + sides + "\xBB", kBrightWhite);
  for (int row = 2; row <= 24; ++row) {
    put(screen, row, 1, "\xBA", kBrightWhite);
    put(screen, row, 80, "\xBA", kBrightWhite);
  }
  put(screen, 25, 1, "\xC8" + sides + "\xBC", kBrightWhite);
  put(screen, 5, 1, "\xCC" + sides + "\xB9", kBrightWhite);
  put(screen, 2, 10, "E-mail list of ALL employees at KYN (Dremla, Varnok, etc.)", 0x1E);
  put(screen, 3, 20, scratch_title_line(), 0x1E);
  put(screen, 4, 22, "12:00:00", kBrightWhite);
  put(screen, 4, 32, " Monday  21 December 2026 ", kBrightWhite);
  put(screen, 6, 3, kCaption, kGrey);
  put(screen, 8, 13, " 1 ", kNumberBox);
  put(screen, 8, 16, "  BROWSE LIST OF KYN EMPLOYEE E-MAIL ADDRESSES", kBrightWhite);
  put(screen, 10, 13, " 2 ", kNumberBox);
  put(screen, 10, 16, "  EXTRACT EMPLOYEE E-MAIL ADDRESSES BY DEPARTMENT", kBrightWhite);
  put(screen, 11, 18, "( SAVE in text files KYN-DEPT.CC, KYN-DEPT.LST )", kBrightWhite);
  put(screen, 13, 13, " 3 ", kNumberBox);
  put(screen, 13, 16, "  LIST ALL E-MAIL STRINGS REPRESENTING DEPARTMENTS", kBrightWhite);
  put(screen, 18, 13, " 4 ", kNumberBox);
  put(screen, 18, 16, "  EXIT PROGRAM", kBrightWhite);
  const auto logo = logo_lines();
  for (std::size_t n = 0; n < logo.size(); ++n)
    put(screen, kLogoTopRow + static_cast<int>(n), kLogoColumn, logo[n], kBrightWhite);
  return screen;
}

TEST(MainMenuTest, first_drawing_places_every_text_frame_and_logo_on_a_blank_blue_screen) {
  MenuSession menu;
  // Whatever the previous screen left is cleared away.
  menu.console.set_color(4, 2);
  menu.console.clear_screen();
  menu.console.put_text("left over");
  menu.run_until_script_ends({});
  // The frame's bottom-right corner did not scroll: row 1 is still the top.
  expect_screen(menu.console, first_drawing());
}

TEST(MainMenuTest, caption_lights_up_one_column_per_tick_from_5_to_25_then_stops) {
  // With 10 ms a poll from 12:00:00.5, 10 passes see 2 ticks, 30 see 6,
  // 55 see 10 and 100 see 19.
  const struct {
    milliseconds step;
    int passes;
    int last_lit_column;  // 4: none yet
  } cases[] = {
      {kMoreThanATick, 0, 4},     {kMoreThanATick, 1, 5},      {kMoreThanATick, 2, 6},
      {kMoreThanATick, 10, 14},   {kMoreThanATick, 21, 25},    {kMoreThanATick, 22, 25},
      {kMoreThanATick, 60, 25},   {milliseconds(10), 10, 6},   {milliseconds(10), 30, 10},
      {milliseconds(10), 55, 14}, {milliseconds(10), 100, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.passes) + " passes of " + std::to_string(c.step.count()) + " ms");
    MenuSession menu(c.step);
    std::vector<ScriptStep> script;
    if (c.passes > 0) script.push_back(Idle{c.passes});
    menu.run_until_script_ends(script);
    EXPECT_EQ(cells_bytes(menu.console, 6, 3, 26), kCaption + "   ");
    for (int column = 3; column <= 26; ++column) {
      const std::uint8_t expected = column >= 5 && column <= c.last_lit_column ? kBrightWhite
                                    : column <= 23                             ? kGrey
                                                                               : kBlueScreen;
      EXPECT_EQ(menu.console.cell_attr(6, column), expected) << "column " << column;
    }
  }
}

TEST(MainMenuTest, keys_it_does_not_use_only_redraw_the_caption_and_entries) {
  const std::string keys_to_try[] = {
      "a",          "Z",        "5",       "0",         " ",
      keys::kEnter, keys::kEsc, keys::kUp, keys::kDown, keys::kPageDown,
      keys::kF2,    keys::kHome};
  // Forty passes light the whole caption.
  MenuSession idle;
  idle.run_until_script_ends({Idle{41}});
  ScreenBuffer expected = idle.console.screen();
  for (int column = 3; column <= 23; ++column)
    expected.set(6, column, Cell{static_cast<std::uint8_t>(kCaption[column - 3]), kGrey});
  for (const std::string& key : keys_to_try) {
    SCOPED_TRACE("key " + std::to_string(static_cast<unsigned char>(key.back())) + " of " +
                 std::to_string(key.size()));
    MenuSession menu;
    menu.run_until_script_ends({Idle{40}, key});
    expect_screen(menu.console, expected);
    EXPECT_EQ(menu.terminal.beeps(), 0);

    // The caption lights up again from column 5.
    MenuSession after;
    after.run_until_script_ends({Idle{40}, key, Idle{1}});
    EXPECT_EQ(after.console.cell_attr(6, 5), kBrightWhite);
    EXPECT_EQ(after.console.cell_attr(6, 6), kGrey);
    EXPECT_EQ(after.terminal.beeps(), 0);
  }
}

TEST(MainMenuTest, sparkle_changes_only_the_shade_cells_of_the_logo) {
  MenuSession first;
  first.run_until_script_ends({});
  const ScreenBuffer& drawn = first.console.screen();
  MenuSession menu;
  menu.run_until_script_ends({Idle{4000}});
  std::set<std::uint8_t> shades_seen;
  std::set<std::uint8_t> colours_seen;
  int logo_cells_changed = 0;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      const Cell now = menu.console.screen().at(row, column);
      const Cell then = drawn.at(row, column);
      if (is_logo_shade_cell(row, column)) {
        ASSERT_GE(now.character, 176);
        ASSERT_LE(now.character, 178);
        ASSERT_TRUE(now.attribute == kBrightWhite || now.attribute == kGrey);
        shades_seen.insert(now.character);
        colours_seen.insert(now.attribute);
        if (now != then) ++logo_cells_changed;
      } else if (row == 4 && column >= 22 && column <= 29) {
        continue;  // the time of day moves on
      } else if (row == 6 && column >= 5 && column <= 25) {
        ASSERT_EQ(now, (Cell{then.character, kBrightWhite}));  // the caption lit up
      } else {
        ASSERT_EQ(now, then) << screen_dump(menu.console);
      }
    }
  }
  EXPECT_GT(logo_cells_changed, 10);
  EXPECT_EQ(shades_seen.size(), 3u);
  EXPECT_EQ(colours_seen.size(), 2u);
}

// Row 4 from column 22: the time, two blanks, the date line. In the first
// second after midnight the clock's second is still the one the menu
// starts from, so nothing is written there until that second has passed.
TEST(MainMenuTest, time_and_date_line_are_rewritten_as_the_seconds_pass) {
  const struct {
    const char* name;
    int hour, minute;
    double second;
    int passes;  // 0.1 s each
    std::string row;
  } cases[] = {
      {"at the start", 12, 0, 0.5, 0, "12:00:00   Monday  21 December 2026  "},
      {"within the first second", 12, 0, 0.5, 4, "12:00:00   Monday  21 December 2026  "},
      {"one second on", 12, 0, 0.5, 6, "12:00:01   Monday  21 December 2026  "},
      {"within the next", 12, 0, 0.5, 14, "12:00:01   Monday  21 December 2026  "},
      {"two seconds on", 12, 0, 0.5, 16, "12:00:02   Monday  21 December 2026  "},
      {"ten seconds on", 12, 0, 0.5, 100, "12:00:10   Monday  21 December 2026  "},
      {"a second before midnight", 23, 59, 59.5, 0, "23:59:59   Monday  21 December 2026  "},
      {"the next day at midnight", 23, 59, 59.5, 10, "00:00:00   Tuesday  22 December 2026 "},
      {"00:00:00.9, still in the first second", 0, 0, 0.2, 7, std::string(37, ' ')},
      {"00:00:01.1, the first second passed", 0, 0, 0.2, 9,
       "00:00:01   Monday  21 December 2026  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuSession menu(milliseconds(100), c.second, c.hour, c.minute);
    std::vector<ScriptStep> script;
    if (c.passes > 0) script.push_back(Idle{c.passes});
    menu.run_until_script_ends(script);
    EXPECT_EQ(cells_bytes(menu.console, 4, 22, 58), c.row) << screen_dump(menu.console);
    const bool blank = c.row == std::string(37, ' ');
    for (int column = 22; column <= 57; ++column) {
      const bool written = !blank && (column <= 29 || column >= 32);
      EXPECT_EQ(menu.console.cell_attr(4, column), written ? kBrightWhite : kBlueScreen)
          << "column " << column;
    }
  }
}

TEST(MainMenuTest, digits_1_to_3_return_their_entry_on_a_cleared_blue_screen) {
  const std::pair<std::string, MenuChoice> cases[] = {
      {"1", MenuChoice::kBrowse}, {"2", MenuChoice::kExtract}, {"3", MenuChoice::kCensus}};
  for (const auto& [digit, entry] : cases) {
    SCOPED_TRACE(digit);
    MenuSession menu;
    menu.terminal.script({Idle{3}, digit});
    EXPECT_EQ(show_main_menu(menu.console, kSpeed), entry);
    for (int row = 1; row <= ScreenBuffer::kRows; ++row)
      for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
        ASSERT_EQ(menu.console.screen().at(row, column), (Cell{' ', kBrightWhite}))
            << row << "," << column;
    EXPECT_EQ(menu.console.foreground(), 15);
    EXPECT_EQ(menu.console.background(), 1);
    EXPECT_EQ(menu.terminal.steps_left(), 0u);
  }
}

// Passes readings to the still clock and keeps a picture of the screen at
// every sleep; the closing animation sleeps once before each of its steps.
class PicturingClock final : public Clock {
 public:
  explicit PicturingClock(StillClock& inner) : inner_(inner) {}
  void watch(const Console& console) { console_ = &console; }
  WallTime now() override { return inner_.now(); }
  void sleep_for(microseconds duration) override {
    if (console_ != nullptr) pictures.push_back(console_->screen());
    inner_.sleep_for(duration);
  }
  std::vector<ScreenBuffer> pictures;

 private:
  StillClock& inner_;
  const Console* console_ = nullptr;
};

TEST(MainMenuTest, key_4_closes_in_from_the_edges_in_13_steps_and_ends_the_program) {
  StillClock clock(2026, 12, 21, 12, 0, 0.5);
  HeadlessTerminal terminal(clock, kMoreThanATick);
  PicturingClock picturing(clock);
  Console console(terminal, picturing);
  picturing.watch(console);
  terminal.script({Idle{5}, std::string("4")});
  EXPECT_EQ(show_main_menu(console, kSpeed), MenuChoice::kExit);
  ASSERT_EQ(picturing.pictures.size(), 13u);
  EXPECT_EQ(clock.slept(), milliseconds(13 * 35));
  // Picture i shows the screen after step i: rows i from the top and the
  // bottom and 3i columns from each side are blank, the rest is the menu.
  const ScreenBuffer& menu = picturing.pictures[0];
  for (int i = 1; i <= 12; ++i) {
    SCOPED_TRACE("after step " + std::to_string(i));
    for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
      for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
        const bool closed = row <= i || row >= 26 - i || column <= 3 * i || column >= 81 - 3 * i;
        const Cell expected = closed ? Cell{' ', kClosedScreen} : menu.at(row, column);
        ASSERT_EQ(picturing.pictures[static_cast<std::size_t>(i)].at(row, column), expected)
            << "row " << row << " column " << column;
      }
    }
  }
  for (int row = 1; row <= ScreenBuffer::kRows; ++row)
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
      ASSERT_EQ(console.screen().at(row, column), (Cell{' ', kClosedScreen}))
          << row << "," << column << screen_dump(console);
}

TEST(MainMenuTest, help_window_closed_again_leaves_the_menu_as_an_unused_key_would) {
  MenuSession with_help;
  with_help.run_until_script_ends({Idle{40}, keys::kF1, keys::kF1});
  // The window drew its ten rows and closed, each with a flush.
  EXPECT_EQ(with_help.terminal.flushes(), 11);
  MenuSession with_key;
  with_key.run_until_script_ends({Idle{40}, std::string("x")});
  expect_screen(with_help.console, with_key.console.screen());
  EXPECT_EQ(with_help.terminal.beeps(), 0);
}

TEST(MainMenuTest, help_window_scrolls_to_line_86_on_row_3_over_the_menu) {
  const std::vector<std::string> help = HelpText::lines();
  for (const std::vector<ScriptStep>& extra :
       {std::vector<ScriptStep>{}, std::vector<ScriptStep>{keys::kDown}}) {
    MenuSession menu;
    std::vector<ScriptStep> script{Idle{2}, keys::kF1};
    script.insert(script.end(), 9, keys::kPageDown);
    script.insert(script.end(), extra.begin(), extra.end());
    menu.run_until_script_ends(script);
    EXPECT_EQ(cells_bytes(menu.console, 3, 10, 64), help[85]) << screen_dump(menu.console);
    EXPECT_EQ(cells_bytes(menu.console, 12, 10, 64), help[94]);
  }
}

}  // namespace
}  // namespace kyn
