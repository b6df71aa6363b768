// The 80x25 PC text console every screen draws on and reads keys from.
// Rows and columns count from 1; rows 1-24 scroll, row 25 never does.
// Colours are PC colour numbers: foreground 0-15 (16-31 blinking), background
// 0-7. Every output and clearing uses the current colours.
//
// The console owns the screen model, the cursor and the placement rules; the
// Terminal only shows the model. The model is handed to the terminal when
// the program is about to wait (a key poll that finds nothing, a line input,
// a pause, a beep), and at most about 60 times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/screen_buffer.h"
#include "console/terminal.h"

namespace kyn {

struct Date {
  int month = 1;
  int day = 1;
  int year = 2000;
};

class Console {
 public:
  static constexpr double kTicksPerSecond = 18.2065;
  static constexpr int kMaxLineLength = 255;

  Console(Terminal& terminal, Clock& clock);

  // --- screen -------------------------------------------------------------
  void clear_screen();
  void locate(int row, int column);
  void locate_row(int row);        // keeps the column
  void locate_column(int column);  // keeps the row
  void set_color(int foreground);
  void set_color(int foreground, int background);
  // Writes at the cursor. A text that does not fit in the rest of the row
  // (cursor not in column 1) starts at column 1 of the next row; a text that
  // fills a row up to column 80 leaves the cursor waiting on that row, so a
  // line end after it takes one row, not two.
  void put_text(std::string_view text);
  // One character at the cursor, under the rule of put_text.
  void put_char(std::uint8_t character);
  void put_line(std::string_view text = {});
  void put_number(long long value);  // " 23 ", "-5 "
  std::uint8_t cell_char(int row, int column) const;
  std::uint8_t cell_attr(int row, int column) const;

  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int cursor_row() const { return row_; }
  // 81 while a text that ended exactly at column 80 waits for its wrap.
  int cursor_column() const { return column_; }
  const ScreenBuffer& screen() const { return screen_; }

  // --- keyboard -----------------------------------------------------------
  // The next key, or "" when none came: it waits a moment for one (about
  // 2 ms, and up to about 20 ms once the screen has stood still for a tenth
  // of a second), so a polling loop neither spins nor lags. A key ends the
  // wait at once.
  std::string read_key();
  std::string wait_for_key();  // polls read_key until a key comes
  // The next key, or "" once the clock's next tick has come: a screen that
  // changes only from tick to tick (the main menu, waiting) shows its
  // changes at once and waits out the rest of the tick for a key, so it
  // neither writes to the terminal nor takes the processor between ticks.
  std::string read_key_until_tick();
  // Writes the prompt and "? ", then reads a line; returns it without
  // leading and trailing blanks.
  std::string read_line(std::string_view prompt);
  // The same, for a question the user may leave: Esc on an empty line
  // gives nothing (Esc on a line holding text still clears it).
  std::optional<std::string> read_line_or_leave(std::string_view prompt);
  // The line editing of read_line at the cursor, with no prompt. The line
  // holds up to kMaxLineLength characters; its echo keeps to the rest of
  // the cursor's row, a line longer than that showing its end (as
  // edit_line_in_field does), and Enter moves to the next row. Each
  // character past a full line sounds the error tone: a key typed alone
  // waits out the tone, while keys arriving together (a paste) share one
  // tone and none of them waits.
  std::string edit_line();
  // The same editing within a field of `width` columns from the cursor, on
  // its row: a line longer than the field shows its end, so neither the
  // line nor the cursor ever leaves the field, Enter included.
  std::string edit_line_in_field(int width);
  void flush_keys();
  void error_beep();

  // --- clock and chance ---------------------------------------------------
  // Seconds since midnight, moving in whole PC timer ticks (1/18.2065 s).
  double clock_seconds();
  Date date_today();
  std::string time_of_day();  // "09:05:30"
  void random_restart(double seed);
  double random_next();  // 0 <= r < 1
  double measure_speed();
  void pause_ms(double speed, double milliseconds);

  // Shows the model on the terminal now if anything changed.
  void present();

 private:
  class LineEcho;
  class FieldEcho;

  enum class OnEmptyEsc { kStay, kLeave };
  std::optional<std::string> edit_line_with(LineEcho& echo, OnEmptyEsc on_empty_esc);
  void put_byte(std::uint8_t byte);
  void line_end();
  void present_if_due();
  void present_answer();
  std::uint8_t attribute() const;

  Terminal& terminal_;
  Clock& clock_;
  ScreenBuffer screen_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  bool cursor_visible_ = false;
  std::uint64_t random_state_ = 0;
  std::int64_t last_present_micros_ = 0;
  int unchanged_polls_ = 0;     // key polls in a row that found the screen unchanged
  bool answering_key_ = false;  // the last poll brought a key the screen now answers
};

// A yes/no question's answer, as read_line gives it: only an answer that
// begins with "y" or "Y" is yes; an empty one is no.
inline bool answered_yes(std::string_view answer) {
  return !answer.empty() && (answer.front() == 'y' || answer.front() == 'Y');
}

}  // namespace kyn
