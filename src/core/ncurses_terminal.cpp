/*
 * Shows the model's PC text screen through curses and turns curses input into the program's key
 * strings. The constructor switches the terminal into the modes needed and the destructor gives it
 * back. present() keeps a copy of the screen and cursor before drawing, so poll_key() can redraw
 * by itself when the terminal is resized. Drawing touches the dirty cells only, unless a flag in
 * State asks for a full repaint. Both present() and poll_key() throw TerminationRequested once a
 * termination signal has been noted.
 */
#include "core/ncurses_terminal.h"

#include <curses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "core/cp437.h"
#include "core/termination_signal.h"

namespace kyn {
namespace {

// PC colour numbers run blue before red; curses numbers run the other way.
constexpr std::array<short, 8> kCursesColour = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,   // 0-3
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,  // 4-7: yellow is the PC's brown
};

// Milliseconds curses waits after an Esc byte for the rest of a function key's sequence before
// giving Esc as a key of its own.
constexpr int kEscDelayMs = 25;

enum class ColourMode { kNone, kEight, kSixteen };

std::string extended(char scan_code) {
  return std::string{'\0', scan_code};
}

// A code with no counterpart gives an empty string, which is also what poll_key returns when no
// key came.
std::string key_from_curses_code(int code) {
  switch (code) {
    case KEY_UP:
      return keys::kUp;
    case KEY_DOWN:
      return keys::kDown;
    case KEY_PPAGE:
      return keys::kPageUp;
    case KEY_NPAGE:
      return keys::kPageDown;
    case KEY_HOME:
    case KEY_A1:
      return keys::kHome;
    case KEY_END:
    case KEY_C1:
      return keys::kEnd;
    case KEY_LEFT:
      return keys::kLeft;
    case KEY_RIGHT:
      return keys::kRight;
    case KEY_DC:
      return keys::kDelete;
    case KEY_ENTER:
      return keys::kEnter;
    case KEY_BACKSPACE:
      return keys::kBackspace;
    default:
      break;
  }
  // F1-F10 have the PC scan codes 59-68.
  for (int n = 1; n <= 10; ++n)
    if (code == KEY_F(n)) return extended(static_cast<char>(58 + n));
  return {};
}

// Characters from 128 up are passed on as their CP437 byte; one that CP437 lacks gives an empty
// string, as if no key was pressed.
std::string key_from_character(wint_t ch) {
  if (ch == '\r' || ch == '\n') return keys::kEnter;
  if (ch == 127 || ch == 8) return keys::kBackspace;
  if (ch < 128) return std::string(1, static_cast<char>(ch));
  const auto byte = cp437::from_unicode(static_cast<char32_t>(ch));
  return byte ? std::string(1, static_cast<char>(*byte)) : std::string{};
}

bool input_hung_up() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void throw_if_termination_noted() {
  if (const int signal_number = pending_termination_signal())
    throw TerminationRequested{signal_number};
}

}  // namespace

struct NcursesTerminal::State {
  SCREEN* screen = nullptr;
  ColourMode colours = ColourMode::kNone;
  ScreenBuffer shown;  // what the model held at the last present
  Cursor cursor{};
  // Starts true so that the first draw puts out every cell, dirty or not.
  bool repaint_all = true;
  bool too_small = false;
  int cursor_visibility = -1;

  bool large_enough() const {
    return LINES >= ScreenBuffer::kRows && COLS >= ScreenBuffer::kColumns;
  }

  void start_colours() {
    if (!has_colors()) return;
    start_color();
    // Sixteen foregrounds by eight backgrounds fill pairs 1 to 128 (1 + 15 + 16 * 7 = 128), so
    // COLOR_PAIRS must be above 128; pair 0 is left alone.
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
      colours = ColourMode::kSixteen;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(static_cast<short>(1 + fg + 16 * bg),
                    static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0)),
                    kCursesColour[bg]);
    } else if (COLOR_PAIRS >= 64) {
      // Pair 0 is fixed to light grey on black, so that combination takes
      // pair 0 and black on black takes pair 7.
      colours = ColourMode::kEight;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg) {
          const int pair = eight_colour_pair(fg, bg);
          if (pair != 0) init_pair(static_cast<short>(pair), kCursesColour[fg], kCursesColour[bg]);
        }
    }
  }

  // start_colours and draw_cell must both number their pairs through this. Only 0 and 7 trade
  // places; PC red (4) on blue (1) stays 4 + 8 * 1 = 12.
  static int eight_colour_pair(int fg, int bg) {
    const int index = fg + 8 * bg;
    return index == 7 ? 0 : index == 0 ? 7 : index;
  }

  // The attribute byte holds the foreground in bits 0-3, the background in bits 4-6 and blink in
  // bit 7. 0x1E is foreground 14 on background 1: pair 1 + 14 + 16 = 31 with sixteen colours, or
  // pair 6 + 8 = 14 in bold with eight.
  void draw_cell(int row, int column, const Cell& cell) {
    const int fg = cell.attribute & 0x0F;
    const int bg = (cell.attribute >> 4) & 0x07;
    attr_t attributes = (cell.attribute & 0x80) ? A_BLINK : A_NORMAL;
    short pair = 0;
    switch (colours) {
      case ColourMode::kSixteen:
        pair = static_cast<short>(1 + fg + 16 * bg);
        break;
      case ColourMode::kEight:
        pair = static_cast<short>(eight_colour_pair(fg & 7, bg));
        if (fg >= 8) attributes |= A_BOLD;
        break;
      case ColourMode::kNone:
        // Without colours, 0x70 and 0x17 turn into reverse video, while bright text on a coloured
        // background such as 0x1F is only bold.
        if (bg == 7 || (bg != 0 && fg < 8)) attributes |= A_REVERSE;
        if (fg >= 8) attributes |= A_BOLD;
        break;
    }
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437::to_unicode(cell.character)), L'\0'};
    cchar_t drawn;
    setcchar(&drawn, glyph, attributes, pair, nullptr);
    // The bottom-right cell reports an error although it is written.
    mvadd_wch(row - 1, column - 1, &drawn);
  }

  void show_too_small() {
    erase();
    attrset(A_NORMAL);
    const std::string message = "KYN-LIST needs a terminal of at least 80 columns by 25 rows.";
    const std::string size = "This one has " + std::to_string(COLS) + " columns and " +
                             std::to_string(LINES) + " rows: please make it larger.";
    mvaddnstr(0, 0, message.c_str(), COLS);
    if (LINES > 1) mvaddnstr(1, 0, size.c_str(), COLS);
    set_cursor_visibility(0);
    refresh();
  }

  void set_cursor_visibility(int visibility) {
    if (visibility == cursor_visibility) return;
    curs_set(visibility);
    cursor_visibility = visibility;
  }

  void draw(const ScreenBuffer& screen) {
    // The dirty cells are not drawn here, so too_small makes the next draw that fits put out the
    // whole screen over the message.
    if (!large_enough()) {
      too_small = true;
      show_too_small();
      return;
    }
    // Makes the coming refresh clear the terminal and send everything, instead of only what curses
    // believes has changed.
    if (too_small || repaint_all) clearok(curscr, TRUE);
    for (int row = 1; row <= ScreenBuffer::kRows; ++row)
      for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
        if (too_small || repaint_all || screen.dirty(row, column))
          draw_cell(row, column, screen.at(row, column));
    too_small = false;
    repaint_all = false;
    set_cursor_visibility(cursor.visible ? 1 : 0);
    move(cursor.row - 1, cursor.column - 1);
    refresh();
  }
};

NcursesTerminal::NcursesTerminal() : state_(std::make_unique<State>()) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw NotATerminal("standard input and output must be a terminal");
  set_escdelay(kEscDelayMs);
  state_->screen = newterm(nullptr, stdout, stdin);
  if (!state_->screen) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type '") + (term ? term : "") +
                             "'");
  }
  set_term(state_->screen);
  cbreak();  // keys one at a time, Ctrl-C still a signal
  noecho();
  nonl();  // Enter arrives as a carriage return
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Without this, curses flushes its output to look for typed keys at every
  // changed line, and one screen update becomes many small writes.
  typeahead(-1);
  // Ctrl-S and Ctrl-Q are keys here, not a way to freeze the screen.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  // Saves the modes just changed as curses' program modes; done before the tcsetattr above, it
  // would leave flow control on in the saved copy.
  def_prog_mode();
  state_->start_colours();
  state_->set_cursor_visibility(0);
}

NcursesTerminal::~NcursesTerminal() {
  if (!state_->screen) return;
  attrset(A_NORMAL);
  curs_set(1);
  endwin();
  delscreen(state_->screen);
}

void NcursesTerminal::present(const ScreenBuffer& screen, Cursor cursor) {
  throw_if_termination_noted();
  state_->shown = screen;
  state_->cursor = cursor;
  state_->draw(screen);
}

std::string NcursesTerminal::poll_key(std::chrono::milliseconds wait) {
  throw_if_termination_noted();
  wtimeout(stdscr, static_cast<int>(wait.count()));
  wint_t ch = 0;
  const auto asked = std::chrono::steady_clock::now();
  const int result = wget_wch(stdscr, &ch);
  // A signal may have arrived during the wait, so it is looked for again before the result is
  // used.
  throw_if_termination_noted();
  if (result == ERR) {
    // A closed terminal answers at once instead of waiting: only then is it
    // worth asking whether the input has hung up.
    const bool answered_early = std::chrono::steady_clock::now() - asked < wait / 2;
    // With a wait of 100 ms, an answer in under 50 ms counts as early; the hang-up is then passed
    // on as if SIGHUP had come.
    if (answered_early && input_hung_up()) throw TerminationRequested{SIGHUP};
    return {};
  }
  if (result == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      state_->repaint_all = true;
      state_->draw(state_->shown);
      return {};
    }
    return key_from_curses_code(static_cast<int>(ch));
  }
  return key_from_character(ch);
}

void NcursesTerminal::flush_input() {
  flushinp();
}

void NcursesTerminal::beep() {
  ::beep();
}

}  // namespace kyn
