/*
 * Keeps an emulated screen in step with a program running in a pseudo-terminal, so that tests can
 * ask what a user would see. Bytes travel from the child through pump and feed into libvterm,
 * whose callbacks record properties and send answers back to the child as input. Nothing reads in
 * the background: the screen changes only while one of the waiting methods pumps. Rows and columns
 * count from 1, and colours are given as PC numbers.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sstream>
#include <system_error>
#include <thread>

namespace kyn::e2e {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Palette entries 0-7 are ANSI black, red, green, yellow, blue, magenta,
// cyan, white; the PC numbers the same colours 0, 4, 2, 6, 1, 5, 3, 7.
// Entries 8-15 are the bright halves in the same order.
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Red, index 1, becomes 4 and bright red, index 9, becomes 4 + 8 = 12; bold yellow, index 3,
// becomes 6 + 8 = 14. Colours outside the sixteen give -1, which equals no PC colour, so a check
// against one fails.
int pc_colour(const VTermColor& colour, bool foreground, bool bold) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return bold ? 15 : 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return -1;
  const int index = colour.indexed.idx;
  int pc = kAnsiToPc[index & 7] + (index & 8);
  // A terminal with eight colours shows the bright half as bold.
  if (foreground && bold && index < 8) pc += 8;
  return pc;
}

}  // namespace

std::unique_ptr<VTerm, void (*)(VTerm*)> PtySession::new_terminal(int rows, int columns,
                                                                  PtySession* self) {
  std::unique_ptr<VTerm, void (*)(VTerm*)> terminal(vterm_new(rows, columns), &vterm_free);
  vterm_set_utf8(terminal.get(), 1);
  vterm_output_set_callback(terminal.get(), &PtySession::on_terminal_answer, self);
  VTermScreen* screen = vterm_obtain_screen(terminal.get());
  // Without this libvterm ignores a program's request for the alternate screen.
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  // Static because libvterm keeps the pointer instead of copying the table.
  static const VTermScreenCallbacks kCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = &PtySession::on_terminal_property,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  // Set only after the reset, so the properties that the reset itself announces do not reach a
  // session still under construction.
  vterm_screen_set_callbacks(screen, &kCallbacks, self);
  return terminal;
}

// U+2554 takes the three-byte branch and gives E2 95 94. Values from 0x110000 up give an empty
// string, among them the marker for the right half of a wide character.
std::string utf8_of(char32_t code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x110000) {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

// --- starting and ending ----------------------------------------------------

PtySession::PtySession(const std::filesystem::path& program,
                       const std::filesystem::path& working_dir, SessionOptions options,
                       std::vector<std::string> arguments)
    : rows_(options.rows),
      columns_(options.columns),
      terminal_(new_terminal(options.rows, options.columns, this)),
      screen_(vterm_obtain_screen(terminal_.get())),
      child_(program, working_dir, options, arguments) {}

PtySession::~PtySession() = default;

// --- input --------------------------------------------------------------------

void PtySession::type(std::string_view bytes) {
  child_.type(bytes);
}

void PtySession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The emulator gets the new size before the program hears of it, so the redraw that follows
  // lands on a screen of the right size.
  vterm_set_size(terminal_.get(), rows, columns);
  child_.resize(rows, columns);
}

void PtySession::send_signal(int signal_number) {
  child_.send_signal(signal_number);
}

// --- reading output -------------------------------------------------------

bool PtySession::pump(milliseconds timeout) {
  std::string bytes;
  if (!child_.read_output(timeout, bytes)) return false;
  feed(bytes);
  return true;
}

void PtySession::feed(std::string_view bytes) {
  raw_output_.append(bytes);
  // With no row being recorded, the steps in between do not matter and the bytes go in at once.
  if (row_histories_.empty()) {
    vterm_input_write(terminal_.get(), bytes.data(), bytes.size());
    return;
  }
  // Cuts the bytes before each escape character and looks at the recorded rows after each piece,
  // so text that is overwritten within the same read is still noticed. "AB", ESC, "[HCD" is fed as
  // "AB" and then the rest. A sequence split between two reads is no problem, as the emulator
  // keeps its parsing state.
  size_t start = 0;
  for (size_t i = 1; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') continue;
    vterm_input_write(terminal_.get(), bytes.data() + start, i - start);
    take_row_histories();
    start = i;
  }
  vterm_input_write(terminal_.get(), bytes.data() + start, bytes.size() - start);
  take_row_histories();
}

void PtySession::take_row_histories() {
  for (auto& [row, history] : row_histories_) {
    // A recorded row can lie below the screen after a resize; its history is kept but not
    // extended.
    if (row > rows_) continue;
    std::string text = row_text(row);
    // Only changes are stored: A, A, B, A becomes A, B, A.
    if (history.empty() || history.back() != text) history.push_back(std::move(text));
  }
}

void PtySession::drain_after_exit(milliseconds timeout) {
  // The last output may still sit in the terminal; read it until the
  // terminal reports its other side closed, or output stops coming.
  const auto deadline = Clock::now() + timeout;
  int quiet_rounds = 0;
  while (!child_.closed() && Clock::now() < deadline && quiet_rounds < 5) {
    // Five rounds in a row without output, about 200 ms, count as the end; any output starts the
    // count again.
    quiet_rounds = pump(milliseconds{40}) ? 0 : quiet_rounds + 1;
  }
}

bool PtySession::wait_until(const std::function<bool()>& condition, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before the clock is looked at, so the condition gets at least one try even with a
    // timeout of zero.
    if (condition()) return true;
    if (child_.reap(false)) {
      // The condition may depend on the program's last words, so they get at least 500 ms to
      // arrive even if the deadline is near. After that the screen is final and the answer too.
      drain_after_exit(std::max(remaining_until(deadline), milliseconds{500}));
      return condition();
    }
    if (Clock::now() >= deadline) return false;
    // Short slices, so that the end of the program and conditions that do not depend on output are
    // noticed within about 20 ms.
    pump(std::min(remaining_until(deadline), milliseconds{20}));
  }
}

bool PtySession::wait_for_text(int row, int column, std::string_view utf8, milliseconds timeout) {
  return wait_until(
      [&] {
        if (row > rows_) return false;
        const std::string text = row_text(row);
        // Columns before `column` may hold characters of any length in UTF-8.
        std::string prefix;
        // Turns the column into a byte offset: after a three-byte frame character and one blank,
        // column 3 starts at byte 4.
        for (int c = 1; c < column; ++c) prefix += utf8_of(cell(row, c).code_point);
        return text.compare(prefix.size(), utf8.size(), utf8) == 0;
      },
      timeout);
}

bool PtySession::wait_for_text_anywhere(std::string_view utf8, milliseconds timeout) {
  return wait_until([&] { return screen_contains(utf8); }, timeout);
}

void PtySession::settle(milliseconds quiet, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline && !child_.closed()) {
    // The first quiet stretch ends the wait; a program that keeps writing, such as one with a
    // running clock, is bounded by the deadline instead.
    if (!pump(std::min(quiet, remaining_until(deadline)))) break;
  }
}

std::optional<ExitStatus> PtySession::wait_for_exit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!child_.reap(false)) {
    if (Clock::now() >= deadline) return std::nullopt;
    // Output has to be read while waiting: a program blocked on a full terminal could never reach
    // its exit.
    pump(std::min(remaining_until(deadline), milliseconds{20}));
  }
  // This time comes on top of `timeout`, so the screen and the raw output are complete when the
  // status is returned.
  drain_after_exit(milliseconds{2000});
  return child_.exit_status();
}

bool PtySession::running() {
  return !child_.reap(false);
}

// --- the screen -------------------------------------------------------------

ScreenCell PtySession::cell(int row, int column) const {
  VTermScreenCell raw{};
  // Rows and columns count from 1 here and from 0 in libvterm.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  ScreenCell result;
  // A cell never written to reads as a blank, so rows compare equal to records filled with blanks.
  result.code_point = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  result.bold = raw.attrs.bold;
  result.blink = raw.attrs.blink;
  result.foreground = pc_colour(raw.fg, true, result.bold);
  result.background = pc_colour(raw.bg, false, false);
  // Swapped after the conversion, so the brightness that bold gave to the foreground moves to the
  // background with it.
  if (raw.attrs.reverse) std::swap(result.foreground, result.background);
  return result;
}

std::string PtySession::row_text(int row) const {
  return text_at(row, 1, columns_);
}

std::string PtySession::text_at(int row, int column, int length) const {
  std::string text;
  // `length` counts cells, not bytes, and the text is cut at the right edge, so the result may be
  // shorter than asked for.
  for (int c = column; c < column + length && c <= columns_; ++c) {
    const char32_t code_point = cell(row, c).code_point;
    // The right half of a wide character holds no character of its own.
    if (code_point != static_cast<char32_t>(-1)) text += utf8_of(code_point);
  }
  return text;
}

bool PtySession::screen_contains(std::string_view utf8) const {
  for (int row = 1; row <= rows_; ++row) {
    // Rows are searched one at a time, so text that runs over from one row to the next is not
    // found.
    if (row_text(row).find(utf8) != std::string::npos) return true;
  }
  return false;
}

std::string PtySession::screen_dump() const {
  std::ostringstream out;
  out << "screen " << rows_ << "x" << columns_ << (alternate_screen_ ? " (alternate)" : "")
      << ":\n";
  for (int row = 1; row <= rows_; ++row) {
    out << (row < 10 ? " " : "") << row << "|" << row_text(row) << "|\n";
  }
  return out.str();
}

void PtySession::record_row_history(int row) {
  // Starts the row's history afresh with what it shows now, and from here on makes feed work piece
  // by piece. Call it before the output of interest is pumped.
  row_histories_[row] = {row_text(row)};
}

const std::vector<std::string>& PtySession::row_history(int row) const {
  // Static, so the reference handed out for a row that was never recorded stays valid.
  static const std::vector<std::string> kNone;
  const auto found = row_histories_.find(row);
  return found == row_histories_.end() ? kNone : found->second;
}

bool PtySession::row_ever_started_with(int row, std::string_view utf8) const {
  const auto& history = row_history(row);
  return std::any_of(history.begin(), history.end(),
                     [&](const std::string& text) { return text.starts_with(utf8); });
}

termios PtySession::current_modes() const {
  return child_.current_modes();
}

int PtySession::on_terminal_property(VTermProp property, VTermValue* value, void* self) {
  auto& session = *static_cast<PtySession*>(self);
  switch (property) {
    case VTERM_PROP_ALTSCREEN:
      session.alternate_screen_ = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      session.cursor_visible_ = value->boolean != 0;
      break;
    case VTERM_PROP_TITLE:
      // Titles are collected in order of arrival, with an empty entry for one that comes without
      // text.
      session.titles_.emplace_back(value->string != nullptr ? value->string : "");
      break;
    default:
      break;
  }
  return 1;
}

void PtySession::on_terminal_answer(const char* bytes, size_t length, void* self) {
  // A real terminal answers queries (cursor position, device attributes);
  // the answers go back to the program as input.
  auto& session = *static_cast<PtySession*>(self);
  // This is called from within feed, while the emulator is taking in output that may have been the
  // program's last.
  if (session.child_.closed()) return;
  // The call comes through libvterm, which is C code, so an exception must not travel up through
  // it.
  try {
    session.child_.type(std::string_view(bytes, length));
  } catch (const std::system_error&) {
    // The program is gone; its terminal's answer has no one to go to.
  }
}

// --- checking cells ---------------------------------------------------------

::testing::AssertionResult cells_coloured(const PtySession& session, int row, int column,
                                          int length, int foreground, int background, bool blink) {
  // Stops at the first cell that differs, so the message names the leftmost one; a length of zero
  // succeeds.
  for (int c = column; c < column + length; ++c) {
    const ScreenCell cell = session.cell(row, c);
    if (cell.foreground == foreground && cell.background == background && cell.blink == blink) {
      continue;
    }
    return ::testing::AssertionFailure()
           << "cell (" << row << ", " << c << ") '" << utf8_of(cell.code_point) << "' shows "
           << cell.foreground << " on " << cell.background << (cell.blink ? " blinking" : "")
           << ", expected " << foreground << " on " << background << (blink ? " blinking" : "")
           << "\n"
           << session.screen_dump();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kyn::e2e
