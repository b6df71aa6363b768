// Terminals as users really have them: a terminal type whose description
// lacks the keys the terminal sends (tmux with TERM=xterm, TERM=vt100), keys
// the program does not know, keys split by a slow link, a terminal type
// that cannot show a full screen, and a locale that is not UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

using namespace std::chrono_literals;
using Environment = std::vector<std::pair<std::string, std::string>>;

constexpr int kLastRecord = 623;  // of the sample list
constexpr std::string_view kHotKeys = "[F1] HELP  [F2] Search  [Enter] More  [Esc] EXIT";

class EndToEndHostileTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string sample = kyn::testing::read_file(sample_list_path());
    ASSERT_FALSE(sample.empty()) << sample_list_path();
    dir_.write("E-MAIL.KYN", sample);
  }

  std::unique_ptr<PtySession> start(const Environment& environment) {
    SessionOptions options;
    options.environment = environment;
    return std::make_unique<PtySession>(kyn_list_program(), dir_.path(), options);
  }

  ScratchDir dir_;
};

// The browser is up, its page ending at `record`.
bool browser_at(PtySession& session, int record) {
  const std::string counter = counter_text(record);
  return session.wait_until([&] {
    return session.text_at(24, 1, static_cast<int>(counter.size())) == counter &&
           session.text_at(24, 11, static_cast<int>(kHotKeys.size())) == kHotKeys;
  });
}

bool open_browser(PtySession& session) {
  if (!wait_for_main_menu(session)) return false;
  session.type("1");
  return browser_at(session, 23);
}

// Esc back to the menu and its exit entry: the program still answers keys
// as it should and ends normally.
void leave_normally(PtySession& session) {
  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
  EXPECT_TRUE(terminal_given_back(session));
}

TEST_F(EndToEndHostileTerminal, keys_the_terminal_type_does_not_list_still_move_the_browser) {
  // One key at a time: the browser drops keys typed ahead of a redraw.
  struct Step {
    const char* key;
    const char* bytes;
    int bottom_record;  // differs from the step before, so each one shows
  };
  struct Case {
    const char* term;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"xterm",
       {{"End as tmux sends it", "\x1b[4~", kLastRecord},
        {"Home as tmux sends it", "\x1b[1~", 23},
        {"End, rxvt", "\x1b[8~", kLastRecord},
        {"Home, rxvt", "\x1b[7~", 23},
        {"End, normal cursor mode", "\x1b[F", kLastRecord},
        {"Home, normal cursor mode", "\x1b[H", 23},
        {"Down, normal cursor mode", "\x1b[B", 24},
        {"Up, normal cursor mode", "\x1b[A", 23},
        {"Page Down", "\x1b[6~", 46}}},
      {"vt100",
       {{"Page Down", "\x1b[6~", 46},
        {"Page Down again", "\x1b[6~", 69},
        {"Page Up", "\x1b[5~", 46},
        {"End", "\x1b[4~", kLastRecord},
        {"Home", "\x1b[1~", 23},
        {"Down, as the description has it", "\x1bOB", 24}}},
      {"screen",
       {{"End, application cursor mode", "\x1bOF", kLastRecord},
        {"Home, application cursor mode", "\x1bOH", 23},
        {"Down, normal cursor mode", "\x1b[B", 24},
        {"Down, as the description has it", "\x1bOB", 25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TERM=") + c.term);
    const auto session = start({{"TERM", c.term}});
    ASSERT_TRUE(open_browser(*session)) << session->screen_dump();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.key);
      session->type(step.bytes);
      ASSERT_TRUE(browser_at(*session, step.bottom_record)) << session->screen_dump();
    }
    leave_normally(*session);
  }
}

TEST_F(EndToEndHostileTerminal, function_keys_in_other_forms_open_the_help_window) {
  for (const char* f1 : {"\x1b[11~", "\x1b[[A"}) {
    SCOPED_TRACE(f1 + 1);
    const auto session = start({{"TERM", "xterm"}});
    ASSERT_TRUE(open_browser(*session)) << session->screen_dump();
    session->type(f1);
    ASSERT_TRUE(session->wait_for_text_anywhere("Scrolling Keys:")) << session->screen_dump();
    session->type(keys::kEnter);
    ASSERT_TRUE(session->wait_until([&] { return !session->screen_contains("Scrolling Keys:"); }))
        << session->screen_dump();
    ASSERT_TRUE(browser_at(*session, 23)) << session->screen_dump();
    leave_normally(*session);
  }
}

TEST_F(EndToEndHostileTerminal, unknown_escape_sequences_do_nothing) {
  const std::vector<std::string_view> unknown = {
      "\x1b[25~",   // a function key nothing here knows
      "\x1b[1;5B",  // Ctrl-Down
      "\x1b[200~",  // the start of a paste
      "\x1bOx",     // SS3 with a final byte no key has
      "\x1b[?64;1;2;6;22c",
  };
  const auto session = start({});
  ASSERT_TRUE(wait_for_main_menu(*session)) << session->screen_dump();
  for (const auto sequence : unknown) session->type(sequence);
  // Esc, "2" or "4" leaking out of them would have opened another screen
  // or ended the program: the browser opens on the key typed after them.
  session->type("1");
  ASSERT_TRUE(browser_at(*session, 23)) << session->screen_dump();

  for (const auto sequence : unknown) session->type(sequence);
  session->type(keys::kDown);
  ASSERT_TRUE(browser_at(*session, 24)) << session->screen_dump();
  leave_normally(*session);
}

TEST_F(EndToEndHostileTerminal, terminal_strings_mouse_reports_and_alt_keys_do_nothing) {
  // Each holds digits, letters or Enter that would open a screen, end the
  // program, jump to a letter or turn the page if it leaked out.
  const std::vector<std::string_view> hostile = {
      "\x1b]0;Title 4\a",                  // OSC ended by BEL: a window title
      "\x1b]11;rgb:0000/0000/0000\x1b\\",  // OSC ended by ST: a colour answer
      "\x1bP1$r0;4m\x1b\\",                // DCS
      "\x1b_Gi=2;OK\x1b\\",                // APC
      "\x1b^4 private\x1b\\",              // PM
      "\x1bX4 string\x1b\\",               // SOS
      "\x1b[<0;24;4M",                     // SGR mouse press and release
      "\x1b[<0;24;4m",
      "\x1b[M 44",  // X10 mouse press and release
      "\x1b[M#44",
      "\x1b"
      "4",  // Alt-4, Alt-Q, Alt-Enter
      "\x1bq",
      "\x1b\r",
  };
  // The start of a mouse report is a key of its own in some terminal
  // descriptions (ESC [ < for xterm, ESC [ M for screen).
  for (const char* term : {"xterm-256color", "screen"}) {
    SCOPED_TRACE(std::string("TERM=") + term);
    const auto session = start({{"TERM", term}});
    ASSERT_TRUE(wait_for_main_menu(*session)) << session->screen_dump();
    for (const auto bytes : hostile) session->type(bytes);
    session->settle(300ms);
    ASSERT_TRUE(session->running());
    ASSERT_TRUE(wait_for_main_menu(*session)) << session->screen_dump();
    // The menu still answers: the browser opens on the key typed after them.
    session->type("1");
    ASSERT_TRUE(browser_at(*session, 23)) << session->screen_dump();

    for (const auto bytes : hostile) session->type(bytes);
    session->type(keys::kDown);
    ASSERT_TRUE(browser_at(*session, 24)) << session->screen_dump();
    leave_normally(*session);  // a lone Esc still leaves the browser
  }
}

TEST_F(EndToEndHostileTerminal, a_key_split_by_a_slow_link_arrives_whole) {
  struct Split {
    const char* name;
    const char* before;
    const char* after;
  };
  const auto type_split = [](PtySession& session, const Split& split,
                             std::chrono::milliseconds gap) {
    session.type(split.before);
    std::this_thread::sleep_for(gap);
    session.type(split.after);
  };
  {
    SCOPED_TRACE("the usual escape delay against a 40 ms gap");
    const auto session = start({});
    ASSERT_TRUE(open_browser(*session)) << session->screen_dump();
    type_split(*session, {"Page Down after Esc", "\x1b", "[6~"}, 40ms);
    ASSERT_TRUE(browser_at(*session, 46)) << session->screen_dump();
    type_split(*session, {"Down after Esc O", "\x1bO", "B"}, 40ms);
    ASSERT_TRUE(browser_at(*session, 47)) << session->screen_dump();
    type_split(*session, {"an unknown sequence inside", "\x1b[2", "5~"}, 40ms);
    session->type(keys::kDown);
    ASSERT_TRUE(browser_at(*session, 48)) << session->screen_dump();
    leave_normally(*session);
  }
  {
    SCOPED_TRACE("ESCDELAY=2000 against a 400 ms gap");
    const auto session = start({{"ESCDELAY", "2000"}});
    ASSERT_TRUE(open_browser(*session)) << session->screen_dump();
    type_split(*session, {"Page Down after Esc", "\x1b", "[6~"}, 400ms);
    ASSERT_TRUE(browser_at(*session, 46)) << session->screen_dump();
    leave_normally(*session);
  }
}

TEST_F(EndToEndHostileTerminal, terminal_types_that_cannot_show_a_screen_are_refused) {
  struct Case {
    const char* term;
    const char* named;  // what the message says of it
  };
  for (const Case& c : {Case{"dumb", "\"dumb\""}, Case{"no-such-terminal", "\"no-such-terminal\""},
                        Case{"", "not set"}}) {
    SCOPED_TRACE(std::string("TERM=") + c.term);
    ScratchDir outputs;
    SessionOptions options;
    options.environment = {{"TERM", c.term}};
    options.stderr_file = outputs / "stderr";
    PtySession session(kyn_list_program(), dir_.path(), options);
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{1, 0})) << session.screen_dump();
    EXPECT_EQ(session.raw_output(), "") << "nothing is drawn on a terminal that is refused";
    EXPECT_EQ(mode_differences(session.modes_before_start(), session.current_modes()), "");
    const std::string message = outputs.read("stderr");
    EXPECT_TRUE(message.starts_with("kyn-list: ")) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_NE(message.find("TERM=xterm-256color"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_TRUE(message.ends_with('\n')) << message;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "KYN-LIST.RND")) << "start-up went on";
  }
}

// Every cell of the screen, characters and colours, one string per row.
std::vector<std::string> cells_of(const PtySession& session) {
  std::vector<std::string> rows;
  for (int row = 1; row <= session.rows(); ++row) {
    std::string cells = session.row_text(row) + " |";
    for (int column = 1; column <= session.columns(); ++column) {
      const ScreenCell cell = session.cell(row, column);
      cells += " " + std::to_string(cell.foreground) + "/" + std::to_string(cell.background);
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

// 2000 characters in one write, as a terminal hands over a paste: "0,1,2,...".
std::string pasted_text() {
  std::string text;
  for (int n = 0; text.size() < 2000; ++n) text += std::to_string(n) + ",";
  return text.substr(0, 2000);
}

// Every cell of the screen as its character and colours.
using CellGrid = std::vector<std::vector<std::string>>;
CellGrid cell_grid(const PtySession& session) {
  CellGrid grid(static_cast<std::size_t>(session.rows()));
  for (int row = 1; row <= session.rows(); ++row) {
    for (int column = 1; column <= session.columns(); ++column) {
      const ScreenCell cell = session.cell(row, column);
      grid[row - 1].push_back(utf8_of(cell.code_point) + " " + std::to_string(cell.foreground) +
                              "/" + std::to_string(cell.background));
    }
  }
  return grid;
}

// Passes when every cell but those `may_change` names is as it was.
::testing::AssertionResult kept_but(const CellGrid& before, const CellGrid& now,
                                    const std::function<bool(int row, int column)>& may_change) {
  for (std::size_t row = 0; row < before.size(); ++row) {
    for (std::size_t column = 0; column < before[row].size(); ++column) {
      if (may_change(static_cast<int>(row + 1), static_cast<int>(column + 1))) continue;
      if (now[row][column] != before[row][column])
        return ::testing::AssertionFailure()
               << "row " << row + 1 << ", column " << column + 1 << ": \"" << now[row][column]
               << "\", was \"" << before[row][column] << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(EndToEndHostileTerminal, a_paste_longer_than_the_line_is_answered_at_once_in_its_place) {
  // Each character past the line's 255 once sounded the tone and waited a
  // clock tick: this paste took over a minute and a half to be answered.
  const std::string paste = pasted_text();
  const std::string line = paste.substr(0, 255);
  {
    SCOPED_TRACE("the search box");
    const auto session = start({});
    ASSERT_TRUE(open_browser(*session)) << session->screen_dump();
    session->settle(200ms);
    const CellGrid page = cell_grid(*session);
    session->type(keys::kF2);
    ASSERT_TRUE(session->wait_for_text(4, 10, "   or <Enter> only to EXIT"))
        << session->screen_dump();
    session->settle(200ms);
    const CellGrid asking = cell_grid(*session);

    session->type(paste);
    // The end of the line within the box, the cursor's cell free after it.
    const std::string end_of_line = line.substr(line.size() - 54);
    ASSERT_TRUE(session->wait_for_text(5, 10, end_of_line + " ")) << session->screen_dump();
    EXPECT_TRUE(kept_but(asking, cell_grid(*session), [](int row, int column) {
      return row == 5 && column >= 10 && column <= 63;
    })) << session->screen_dump();
    EXPECT_TRUE(cells_coloured(*session, 5, 10, 54, 0, 7));

    // Enter searches for the whole line: no line holds it, and the page
    // comes back as it was.
    session->type(keys::kEnter);
    ASSERT_TRUE(session->wait_for_text(4, 10, " text string not found..."))
        << session->screen_dump();
    ASSERT_TRUE(session->wait_until([&] { return cell_grid(*session) == page; }))
        << session->screen_dump();
    leave_normally(*session);
  }
  // The prompts of the extraction dialogue: the line keeps to the rest of
  // the prompt's row, showing its end with the cursor's cell free after it.
  const struct {
    const char* name;
    std::string answers;  // typed before the prompt
    int row;
    std::string prompt;
    std::string after_enter;
    int after_enter_row;  // 0: anywhere
  } prompts[] = {
      // "0,1,..." is refused, and asked for again on the next row.
      {"the count prompt", "", 6, "Enter number of above type strings you will extract (1-20)? ",
       "Enter number of above type strings you will extract (1-20)? ", 7},
      {"the code prompt", "1\r", 7, "Enter letter string for e-mail Dept. following @? ",
       "Search for this anyway y/n? ", 0},
  };
  for (const auto& p : prompts) {
    SCOPED_TRACE(p.name);
    const auto session = start({});
    ASSERT_TRUE(wait_for_main_menu(*session)) << session->screen_dump();
    session->type("2");
    ASSERT_TRUE(session->wait_for_text(6, 1, "Enter number of")) << session->screen_dump();
    session->type(p.answers);
    ASSERT_TRUE(session->wait_for_text(p.row, 1, p.prompt)) << session->screen_dump();
    session->settle(200ms);
    const CellGrid asking = cell_grid(*session);

    session->type(paste);
    const int first = static_cast<int>(p.prompt.size()) + 1;
    const std::string end_of_line = line.substr(line.size() - (80 - first));
    ASSERT_TRUE(session->wait_for_text(p.row, first, end_of_line + " ")) << session->screen_dump();
    const int row = p.row;
    EXPECT_TRUE(kept_but(asking, cell_grid(*session), [&](int r, int column) {
      return r == row && column >= first;
    })) << session->screen_dump();

    session->type(keys::kEnter);
    ASSERT_TRUE(p.after_enter_row == 0
                    ? session->wait_for_text_anywhere(p.after_enter)
                    : session->wait_for_text(p.after_enter_row, 1, p.after_enter))
        << session->screen_dump();
  }
}

TEST_F(EndToEndHostileTerminal, a_locale_that_is_not_utf8_shows_the_same_screens) {
  // A letter jump typed on a UTF-8 keyboard, and the end of the list, with
  // national letters in every row.
  struct Page {
    const char* name;
    std::string_view keys;
    int bottom_record;
  };
  const Page pages[] = {{"the first page", "", 23},
                        {"a jump to \xC3\x84", "\xC3\x84", 566},
                        {"the last page", keys::kEnd, kLastRecord}};
  std::vector<std::vector<std::string>> expected;
  {
    const auto utf8 = start({});
    ASSERT_TRUE(open_browser(*utf8)) << utf8->screen_dump();
    for (const Page& page : pages) {
      utf8->type(page.keys);
      ASSERT_TRUE(browser_at(*utf8, page.bottom_record)) << utf8->screen_dump();
      utf8->settle(300ms);  // the whole page, not only its counter
      expected.push_back(cells_of(*utf8));
    }
    EXPECT_EQ(utf8->text_at(22, 1, 11), "\u00D6stn\u00E4s Sara") << utf8->screen_dump();
    leave_normally(*utf8);
  }
  const std::vector<Environment> locales = {
      {{"LC_ALL", "C"}, {"LANG", "C"}},
      {{"LC_ALL", ""}, {"LANG", "C"}},
      {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}, {"LC_CTYPE", "POSIX"}},
  };
  for (const Environment& locale : locales) {
    SCOPED_TRACE(::testing::PrintToString(locale));
    const auto session = start(locale);
    ASSERT_TRUE(open_browser(*session)) << session->screen_dump();
    for (std::size_t n = 0; n < std::size(pages); ++n) {
      SCOPED_TRACE(pages[n].name);
      session->type(pages[n].keys);
      session->wait_until([&] { return cells_of(*session) == expected[n]; });
      const std::vector<std::string> shown = cells_of(*session);
      for (int row = 1; row <= session->rows(); ++row)
        EXPECT_EQ(shown[row - 1], expected[n][row - 1]) << "row " << row;
    }
    leave_normally(*session);
  }
}

}  // namespace
}  // namespace kyn::e2e
