#include "console/ncurses_terminal.h"

#include <curses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/key_decoder.h"
#include "console/plain_glyph.h"
#include "console/termination_signal.h"
#include "console/utf8_bytes.h"
#include "console/utf8_locale.h"
#include "text/cp437.h"

// Last of all: it defines a macro for every capability name (lines,
// columns, tab, bell, ...), which must not meet a name in another header.
#include <term.h>

namespace kyn {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// PC colour numbers run blue before red; curses numbers run the other way.
constexpr std::array<short, 8> kCursesColour = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,   // 0-3
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,  // 4-7: yellow is the PC's brown
};

constexpr wint_t kEscapeCharacter = 0x1B;

enum class ColourMode { kNone, kEight, kSixteen };

// curses key codes and the keys they are. The first code of a key is the
// one its common sequences are taught as; the others are where other
// keyboards put the same key (the keypad's corners, the VT220's Find and
// Select above the arrows).
struct CursesKey {
  int code;
  NamedKey key;
};
const CursesKey kCursesKeys[] = {
    {KEY_UP, NamedKey::kUp},          {KEY_DOWN, NamedKey::kDown},
    {KEY_LEFT, NamedKey::kLeft},      {KEY_RIGHT, NamedKey::kRight},
    {KEY_HOME, NamedKey::kHome},      {KEY_A1, NamedKey::kHome},
    {KEY_FIND, NamedKey::kHome},      {KEY_END, NamedKey::kEnd},
    {KEY_C1, NamedKey::kEnd},         {KEY_SELECT, NamedKey::kEnd},
    {KEY_PPAGE, NamedKey::kPageUp},   {KEY_A3, NamedKey::kPageUp},
    {KEY_NPAGE, NamedKey::kPageDown}, {KEY_C3, NamedKey::kPageDown},
    {KEY_IC, NamedKey::kInsert},      {KEY_DC, NamedKey::kDelete},
    {KEY_ENTER, NamedKey::kEnter},    {KEY_BACKSPACE, NamedKey::kBackspace},
    {KEY_BTAB, NamedKey::kBackTab},   {KEY_F(1), NamedKey::kF1},
    {KEY_F(2), NamedKey::kF2},        {KEY_F(3), NamedKey::kF3},
    {KEY_F(4), NamedKey::kF4},        {KEY_F(5), NamedKey::kF5},
    {KEY_F(6), NamedKey::kF6},        {KEY_F(7), NamedKey::kF7},
    {KEY_F(8), NamedKey::kF8},        {KEY_F(9), NamedKey::kF9},
    {KEY_F(10), NamedKey::kF10},      {KEY_F(11), NamedKey::kF11},
    {KEY_F(12), NamedKey::kF12},
};

NamedKey named_key(int code) {
  for (const CursesKey& entry : kCursesKeys)
    if (entry.code == code) return entry.key;
  return NamedKey::kUnknown;
}

int curses_code(NamedKey key) {
  for (const CursesKey& entry : kCursesKeys)
    if (entry.key == key) return entry.code;
  return 0;
}

// Teaches curses the sequences terminals send for the extended keys that
// the terminal description may not list: tmux with TERM=xterm sends
// ESC [ 4 ~ for End, and a vt100 description knows no Page Down at all.
void define_common_keys() {
  for (const KeySequence& sequence : common_key_sequences())
    define_key(std::string(sequence.bytes).c_str(), curses_code(sequence.key));
}

// curses takes the start of a mouse report (ESC [ < for xterm, ESC [ M for
// screen) as a key of its own and leaves the rest of the report as typed
// characters. Without that key, the whole report reaches the decoder,
// which drops it.
void forget_mouse_key() {
  define_key(nullptr, KEY_MOUSE);
}

chtype line_drawing(LineSymbol symbol) {
  // In the order of LineSymbol. Built at each call: curses fills in its
  // line-drawing set only once the terminal has started.
  // clang-format off
  const chtype drawn[] = {
      '#',                                                    // kNone
      ACS_HLINE,    ACS_VLINE,                                // lines
      ACS_ULCORNER, ACS_URCORNER, ACS_LLCORNER, ACS_LRCORNER, // corners
      ACS_LTEE,     ACS_RTEE,     ACS_BTEE,     ACS_TTEE,     // tees: right, left, up, down
      ACS_PLUS,     ACS_CKBOARD,  ACS_BLOCK,    ACS_DIAMOND,  // cross, shade, block, diamond
      ACS_DEGREE,   ACS_PLMINUS,  ACS_BULLET,                 // signs
      ACS_LARROW,   ACS_RARROW,   ACS_UARROW,   ACS_DARROW,   // arrows
      ACS_LEQUAL,   ACS_GEQUAL,   ACS_PI,       ACS_STERLING, // maths, money
  };
  // clang-format on
  static_assert(
      sizeof drawn / sizeof drawn[0] == static_cast<std::size_t>(LineSymbol::kSterling) + 1,
      "one curses symbol for each LineSymbol");
  return drawn[static_cast<std::size_t>(symbol)];
}

// The terminal type as a message may show it: a control code in it could
// itself act on the terminal the message goes to. Type names are ASCII.
std::string printable(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  return '"' + name + '"';
}

// A terminal that cannot place the cursor would show one row of the screen
// while keys act unseen, so such a type is refused before anything is
// written. Reading the description changes neither the terminal nor its
// modes.
void refuse_unusable_terminal_type() {
  const char* advice = "; run kyn-list in a full-screen terminal (TERM=xterm-256color, for one)";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    throw UnusableTerminal(std::string("the terminal type is not set (TERM is empty)") + advice);
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    // Status 1 marks a printing terminal; 0 a type not in the database.
    const char* reason =
        status == 1 ? " cannot place the cursor" : " is not in the terminal database";
    throw UnusableTerminal("the terminal type " + printable(term) + reason + advice);
  }
  const char* cursor_placement = tigetstr("cup");
  const bool can_place_cursor =
      cursor_placement != nullptr && cursor_placement != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!can_place_cursor)
    throw UnusableTerminal("the terminal type " + printable(term) + " cannot place the cursor" +
                           advice);
}

bool input_ready() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
}

bool input_hung_up() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void throw_if_termination_noted() {
  if (const int signal_number = pending_termination_signal())
    throw TerminationRequested{signal_number};
}

milliseconds time_since(SteadyClock::time_point then) {
  return std::chrono::duration_cast<milliseconds>(SteadyClock::now() - then);
}

milliseconds time_until(SteadyClock::time_point deadline) {
  return std::max(std::chrono::ceil<milliseconds>(deadline - SteadyClock::now()), milliseconds{0});
}

}  // namespace

struct NcursesTerminal::State {
  SCREEN* screen = nullptr;
  ColourMode colours = ColourMode::kNone;
  // Without a UTF-8 character set, curses would drop every glyph outside
  // ASCII and shift the rest of the row.
  bool utf8 = character_type_is_utf8();
  ScreenBuffer shown;  // what the model held at the last present
  Cursor cursor{};
  bool repaint_all = true;
  bool too_small = false;
  int cursor_visibility = -1;

  KeyDecoder decoder{escape_delay_from(std::getenv("ESCDELAY"))};
  // In the C or POSIX locale curses would wait for ever on a byte beyond
  // ASCII: the keys are read as bytes, and UTF-8 put together here.
  bool keys_as_bytes = !utf8 && character_type_is_plain_c();
  Utf8Bytes key_bytes;
  SteadyClock::time_point last_input = SteadyClock::now();
  bool escape_just_read = false;

  bool large_enough() const {
    return LINES >= ScreenBuffer::kRows && COLS >= ScreenBuffer::kColumns;
  }

  void start_colours() {
    if (!has_colors()) return;
    start_color();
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

  static int eight_colour_pair(int fg, int bg) {
    const int index = fg + 8 * bg;
    return index == 7 ? 0 : index == 0 ? 7 : index;
  }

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
        if (bg == 7 || (bg != 0 && fg < 8)) attributes |= A_REVERSE;
        if (fg >= 8) attributes |= A_BOLD;
        break;
    }
    // The bottom-right cell reports an error although it is written.
    if (utf8) {
      wchar_t glyph[2] = {static_cast<wchar_t>(cp437::to_unicode(cell.character)), L'\0'};
      cchar_t drawn;
      setcchar(&drawn, glyph, attributes, pair, nullptr);
      mvadd_wch(row - 1, column - 1, &drawn);
    } else {
      mvaddch(row - 1, column - 1, plain_cell(cell.character) | attributes | COLOR_PAIR(pair));
    }
  }

  static chtype plain_cell(std::uint8_t byte) {
    const PlainGlyph plain = plain_glyph(byte);
    if (plain.symbol != LineSymbol::kNone) return line_drawing(plain.symbol);
    return static_cast<unsigned char>(plain.ascii);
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
    if (!large_enough()) {
      too_small = true;
      show_too_small();
      return;
    }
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

  // How long the next read may wait: until `deadline`, and no longer than
  // an Esc or a sequence begun may wait for what follows it.
  milliseconds next_wait(SteadyClock::time_point deadline) const {
    const milliseconds until_deadline = time_until(deadline);
    if (!decoder.holding() && !key_bytes.holding()) return until_deadline;
    const milliseconds held = time_since(last_input);
    return std::clamp(decoder.escape_delay() - held, milliseconds{0}, until_deadline);
  }

  // Reads what comes within `wait` and hands it to the decoder; false when
  // nothing came.
  bool read_input(milliseconds wait) {
    wtimeout(stdscr, static_cast<int>(wait.count()));
    wint_t ch = 0;
    const auto asked = SteadyClock::now();
    int result = OK;
    if (keys_as_bytes) {
      const int byte_or_key = wgetch(stdscr);
      result = byte_or_key == ERR ? ERR : byte_or_key >= KEY_MIN ? KEY_CODE_YES : OK;
      ch = static_cast<wint_t>(byte_or_key);
    } else {
      result = wget_wch(stdscr, &ch);
    }
    throw_if_termination_noted();
    escape_just_read = false;
    if (result == ERR) {
      // A closed terminal answers at once instead of waiting: only then is
      // it worth asking whether the input has hung up.
      const bool answered_early = SteadyClock::now() - asked < wait / 2;
      if (answered_early && input_hung_up()) throw TerminationRequested{SIGHUP};
      feed_characters(key_bytes.flush());
      decoder.quiet_for(time_since(last_input));
      return false;
    }
    last_input = SteadyClock::now();
    if (result == KEY_CODE_YES) feed_characters(key_bytes.flush());  // a key breaks off bytes
    if (result != KEY_CODE_YES && keys_as_bytes) {
      feed_characters(key_bytes.take(static_cast<unsigned char>(ch)));
      escape_just_read = ch == kEscapeCharacter;
    } else if (result != KEY_CODE_YES) {
      decoder.feed_character(static_cast<char32_t>(ch));
      escape_just_read = ch == kEscapeCharacter;
    } else if (ch == KEY_RESIZE) {
      repaint_all = true;
      draw(shown);
    } else {
      decoder.feed_key(named_key(static_cast<int>(ch)));
    }
    return true;
  }

  void feed_characters(const std::u32string& characters) {
    for (const char32_t character : characters) decoder.feed_character(character);
  }

  // curses hands an Esc over either once it has waited the escape delay
  // for more, or with what followed it already read. So when nothing
  // follows at once, the Esc stood alone and need not wait a second time.
  void settle_escape() {
    if (!read_input(milliseconds{0})) decoder.quiet_for(decoder.escape_delay());
  }
};

NcursesTerminal::NcursesTerminal() : state_(std::make_unique<State>()) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw NotATerminal("standard input and output must be a terminal");
  refuse_unusable_terminal_type();
  state_->screen = newterm(nullptr, stdout, stdin);
  if (!state_->screen) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type '") + (term ? term : "") +
                             "'");
  }
  set_term(state_->screen);
  // curses waits this long after an Esc for the rest of a key's sequence:
  // long enough for a slow link, short enough that Esc alone feels prompt.
  set_escdelay(static_cast<int>(state_->decoder.escape_delay().count()));
  cbreak();  // keys one at a time, Ctrl-C still a signal
  noecho();
  nonl();  // Enter arrives as a carriage return
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  define_common_keys();
  forget_mouse_key();
  // Without this, curses flushes its output to look for typed keys at every
  // changed line, and one screen update becomes many small writes.
  typeahead(-1);
  // Ctrl-S and Ctrl-Q are keys here, not a way to freeze the screen.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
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

std::string NcursesTerminal::poll_key(milliseconds wait) {
  throw_if_termination_noted();
  const auto deadline = SteadyClock::now() + wait;
  for (;;) {
    if (std::string key = state_->decoder.take_key(); !key.empty()) return key;
    if (state_->escape_just_read) {
      state_->settle_escape();
      continue;
    }
    state_->read_input(state_->next_wait(deadline));
    // Input that makes no key (a long unknown sequence) must not hold the
    // caller past its wait either.
    if (SteadyClock::now() >= deadline) return state_->decoder.take_key();
  }
}

bool NcursesTerminal::key_waiting() {
  if (state_->decoder.has_key()) return true;
  // curses takes typed bytes from the terminal one at a time, so the rest
  // of what was typed ahead still waits there.
  return input_ready();
}

void NcursesTerminal::flush_input() {
  flushinp();
  state_->decoder.drop_typed_ahead();
}

void NcursesTerminal::beep() {
  ::beep();
}

}  // namespace kyn
