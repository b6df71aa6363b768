// The built program run the way a user runs it: in a pseudo-terminal whose
// output feeds an in-memory xterm-256color (libvterm), keys typed into the
// terminal, the screen read back cell by cell, the exit status taken.
// Rows and columns count from 1. Colours come back as PC colour numbers
// (0 black, 1 blue, 4 red, 12 light red, 15 bright white), mapped from the
// terminal's palette, whose first sixteen entries are in ANSI order.
// Every wait is bounded: a program that hangs fails its test, never the run.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/pty_child.h"

namespace kyn::e2e {

// The bytes an xterm-256color sends in keypad-transmit mode, as its terminfo
// entry names them (kcuu1, kcud1, knp, kf1, ...); curses maps them back.
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kCtrlC = "\x03";
inline constexpr std::string_view kUp = "\x1bOA";
inline constexpr std::string_view kDown = "\x1bOB";
inline constexpr std::string_view kRight = "\x1bOC";
inline constexpr std::string_view kLeft = "\x1bOD";
inline constexpr std::string_view kHome = "\x1bOH";
inline constexpr std::string_view kEnd = "\x1bOF";
inline constexpr std::string_view kPageUp = "\x1b[5~";
inline constexpr std::string_view kPageDown = "\x1b[6~";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF2 = "\x1bOQ";
}  // namespace keys

// One cell as the terminal shows it.
struct ScreenCell {
  char32_t code_point = U' ';  // an empty cell reads as a blank
  int foreground = 7;          // PC colour 0-15; -1 for a colour outside them
  int background = 0;          // likewise; the terminal's default reads as 0
  bool blink = false;
  bool bold = false;
};

class PtySession {
 public:
  // Starts `program` with `arguments` in `working_dir`; throws
  // std::runtime_error when the terminal or the process cannot be made.
  PtySession(const std::filesystem::path& program, const std::filesystem::path& working_dir,
             SessionOptions options = {}, std::vector<std::string> arguments = {});
  // Kills the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- input ------------------------------------------------------------
  void type(std::string_view bytes);
  // Sets the terminal's size, which sends SIGWINCH to the program.
  void resize(int rows, int columns);
  void send_signal(int signal_number);

  // --- waiting (each reads the program's output while it waits) ---------
  // True as soon as `condition` holds; false after `timeout`, or once the
  // program has ended and its last output has been read without it holding.
  bool wait_until(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = kDefaultTimeout);
  bool wait_for_text(int row, int column, std::string_view utf8,
                     std::chrono::milliseconds timeout = kDefaultTimeout);
  bool wait_for_text_anywhere(std::string_view utf8,
                              std::chrono::milliseconds timeout = kDefaultTimeout);
  // Reads output until none has come for `quiet`, at most for `timeout`.
  void settle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout = kDefaultTimeout);
  // The exit status once the program has ended and its output is read;
  // nothing when it still runs after `timeout`.
  std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout = kDefaultTimeout);
  bool running();
  int pid() const { return child_.pid(); }

  // --- the screen -------------------------------------------------------
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  ScreenCell cell(int row, int column) const;
  std::string row_text(int row) const;  // every column, UTF-8
  std::string text_at(int row, int column, int length) const;
  bool screen_contains(std::string_view utf8) const;
  // The whole screen, one numbered line per row, for failure messages.
  std::string screen_dump() const;
  bool alternate_screen() const { return alternate_screen_; }
  // As libvterm has it, which differs from xterm in one way: a cursor
  // restore (ESC 8, or leaving the alternate screen) also restores the
  // visibility saved with the cursor.
  bool cursor_visible() const { return cursor_visible_; }
  // Every title the program set, in order (none, for a well-behaved one).
  const std::vector<std::string>& titles() const { return titles_; }

  // Keeps every distinct text that `row` shows from now on, taken after
  // each escape sequence, so a message that stands only a moment before
  // the next screen replaces it is still seen.
  void record_row_history(int row);
  const std::vector<std::string>& row_history(int row) const;
  bool row_ever_started_with(int row, std::string_view utf8) const;

  // --- the terminal itself ----------------------------------------------
  // Every byte the program wrote, as written.
  const std::string& raw_output() const { return raw_output_; }
  // The terminal's modes just before the program started, and now (the
  // pseudo-terminal keeps the modes the program left after it ended).
  const termios& modes_before_start() const { return child_.modes_before_start(); }
  termios current_modes() const;

 private:
  bool pump(std::chrono::milliseconds timeout);
  void feed(std::string_view bytes);
  void take_row_histories();
  void drain_after_exit(std::chrono::milliseconds timeout);
  static std::unique_ptr<VTerm, void (*)(VTerm*)> new_terminal(int rows, int columns,
                                                               PtySession* self);
  static int on_terminal_property(VTermProp property, VTermValue* value, void* self);
  static void on_terminal_answer(const char* bytes, size_t length, void* self);

  int rows_ = 25;
  int columns_ = 80;
  // Made before the program starts, so its first output has somewhere to go.
  std::unique_ptr<VTerm, void (*)(VTerm*)> terminal_;
  VTermScreen* screen_ = nullptr;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  std::vector<std::string> titles_;
  std::map<int, std::vector<std::string>> row_histories_;
  std::string raw_output_;
  PtyChild child_;
};

// The UTF-8 bytes of one code point.
std::string utf8_of(char32_t code_point);

// Passes when every cell of `length` columns from (row, column) shows these
// colours; the message names the first cell that does not.
::testing::AssertionResult cells_coloured(const PtySession& session, int row, int column,
                                          int length, int foreground, int background,
                                          bool blink = false);

}  // namespace kyn::e2e
