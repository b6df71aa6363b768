#include "console/console.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <vector>

#include "text/blank_trim.h"
#include "text/number_text.h"

namespace kyn {
namespace {

constexpr int kScrollBottom = 24;  // rows 1-24 scroll; row 25 never does
constexpr std::chrono::microseconds kPresentInterval{16'667};  // about 60 a second
constexpr std::chrono::milliseconds kIdlePoll{2};
constexpr std::chrono::milliseconds kRestingPoll{20};
constexpr int kPollsBeforeResting = 50;  // about a tenth of a second
constexpr std::chrono::milliseconds kLinePoll{50};

// Microseconds on a line that does not restart at midnight, for pacing.
std::int64_t monotonic_micros(const WallTime& t) {
  using namespace std::chrono;
  const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)},
                            day{static_cast<unsigned>(t.day)}};
  const auto days_since_epoch = sys_days{date}.time_since_epoch().count();
  return days_since_epoch * 86'400'000'000LL + t.since_midnight.count();
}

// One counting step is one pass of an empty counting loop; the volatile
// counter keeps the optimiser from removing the loop.
void run_counting_steps(std::uint64_t steps) {
  volatile std::uint64_t counter = 0;
  while (counter < steps) counter = counter + 1;
}

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr double kTickMicros = 1e6 / Console::kTicksPerSecond;

// A time of day in whole PC timer ticks.
double tick_seconds(const WallTime& t) {
  const double micros = static_cast<double>(t.since_midnight.count());
  return std::floor(micros * Console::kTicksPerSecond / 1e6) / Console::kTicksPerSecond;
}

// The wait from `t` to the next tick, in whole milliseconds, at least one.
std::chrono::milliseconds until_next_tick(const WallTime& t) {
  const double micros = static_cast<double>(t.since_midnight.count());
  const double next_tick = (std::floor(micros / kTickMicros) + 1) * kTickMicros;
  return std::chrono::milliseconds(
      std::max<long long>(1, static_cast<long long>(std::ceil((next_tick - micros) / 1000))));
}

}  // namespace

Console::Console(Terminal& terminal, Clock& clock) : terminal_(terminal), clock_(clock) {
  random_restart(0.0);
  clear_screen();
}

// --- screen ---------------------------------------------------------------

std::uint8_t Console::attribute() const {
  const int blink = foreground_ >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | (background_ << 4) | (foreground_ & 0x0F));
}

void Console::clear_screen() {
  screen_.fill(Cell{' ', attribute()});
  row_ = 1;
  column_ = 1;
}

void Console::locate(int row, int column) {
  locate_row(row);
  locate_column(column);
}

void Console::locate_row(int row) {
  row_ = std::clamp(row, 1, ScreenBuffer::kRows);
}

void Console::locate_column(int column) {
  column_ = std::clamp(column, 1, ScreenBuffer::kColumns);
}

void Console::set_color(int foreground) {
  foreground_ = std::clamp(foreground, 0, 31);
}

void Console::set_color(int foreground, int background) {
  set_color(foreground);
  background_ = std::clamp(background, 0, 7);
}

void Console::put_text(std::string_view text) {
  if (text.empty()) return;
  const auto room = static_cast<std::size_t>(ScreenBuffer::kColumns + 1 - column_);
  if (column_ != 1 && text.size() > room) line_end();
  for (char byte : text) put_byte(static_cast<std::uint8_t>(byte));
}

void Console::put_char(std::uint8_t character) {
  const char byte = static_cast<char>(character);
  put_text(std::string_view(&byte, 1));
}

void Console::put_line(std::string_view text) {
  put_text(text);
  line_end();
}

void Console::put_number(long long value) {
  put_text(number_text(value));
}

std::uint8_t Console::cell_char(int row, int column) const {
  return screen_
      .at(std::clamp(row, 1, ScreenBuffer::kRows), std::clamp(column, 1, ScreenBuffer::kColumns))
      .character;
}

std::uint8_t Console::cell_attr(int row, int column) const {
  return screen_
      .at(std::clamp(row, 1, ScreenBuffer::kRows), std::clamp(column, 1, ScreenBuffer::kColumns))
      .attribute;
}

// A byte goes into the cell under the cursor. A cursor that has passed
// column 80 wraps first, so a row filled exactly to its end followed by a
// line end takes one row, not two.
void Console::put_byte(std::uint8_t byte) {
  if (column_ > ScreenBuffer::kColumns) line_end();
  screen_.set(row_, column_, Cell{byte, attribute()});
  ++column_;
}

void Console::line_end() {
  column_ = 1;
  if (row_ < kScrollBottom) {
    ++row_;
  } else if (row_ == kScrollBottom) {
    screen_.scroll_up(1, kScrollBottom, Cell{' ', attribute()});
  }
  // On row 25 the cursor stays on row 25: nothing there ever moves.
}

// --- keyboard -------------------------------------------------------------

// A caller polling in a loop gets an answer within a millisecond or two, so
// its animations keep their pace. When nothing on the screen has changed
// for a while, the wait for a key grows: a key still ends it at once, and an
// idle screen costs next to nothing.
std::string Console::read_key() {
  if (screen_.any_dirty()) unchanged_polls_ = 0;
  if (answering_key_) {
    present_answer();
  } else {
    present_if_due();
  }
  const bool resting = unchanged_polls_ >= kPollsBeforeResting;
  std::string key = terminal_.poll_key(resting ? kRestingPoll : kIdlePoll);
  unchanged_polls_ = key.empty() ? unchanged_polls_ + 1 : 0;
  answering_key_ = !key.empty();
  return key;
}

std::string Console::read_key_until_tick() {
  present();
  std::string key = terminal_.poll_key(until_next_tick(clock_.now()));
  unchanged_polls_ = 0;
  answering_key_ = !key.empty();
  return key;
}

std::string Console::wait_for_key() {
  for (;;) {
    std::string key = read_key();
    if (!key.empty()) return key;
  }
}

std::string Console::read_line(std::string_view prompt) {
  put_text(prompt);
  put_text("? ");
  return edit_line();
}

// How a line being edited shows: told the line after each change, it makes
// the screen show it and leaves the cursor after it.
class Console::LineEcho {
 public:
  virtual ~LineEcho() = default;
  virtual void show(const std::string& line) = 0;
  // Enter has ended the line.
  virtual void finish() = 0;
};

// The line from the field's first column; a line too long for the field
// shows only its end, leaving the cursor a cell of its own at the field's
// last column. Cells the line no longer reaches are blanked. Enter leaves
// the cursor in the field, or, for a line read after a prompt, moves it to
// the start of the next row as a line end does.
class Console::FieldEcho final : public Console::LineEcho {
 public:
  enum class AtEnter { kStayInField, kNextRow };

  FieldEcho(Console& console, int width, AtEnter at_enter = AtEnter::kStayInField)
      : console_(console),
        row_(console.row_),
        column_(std::min(console.column_, ScreenBuffer::kColumns)),
        width_(std::clamp(width, 1, ScreenBuffer::kColumns + 1 - column_)),
        at_enter_(at_enter) {}

  // The rest of the cursor's row, for the line after a prompt: however
  // long the line grows, a paste say, it never runs on into the rows below.
  // A prompt that filled its row puts the line on the next one, as the next
  // character written would go there.
  static FieldEcho rest_of_row(Console& console) {
    if (console.column_ > ScreenBuffer::kColumns) console.line_end();
    return FieldEcho(console, ScreenBuffer::kColumns + 1 - console.column_, AtEnter::kNextRow);
  }

  void show(const std::string& line) override {
    const auto room = static_cast<std::size_t>(width_ - 1);
    const std::string_view shown =
        std::string_view(line).substr(line.size() > room ? line.size() - room : 0);
    const std::uint8_t attribute = console_.attribute();
    for (std::size_t i = 0; i < shown.size(); ++i)
      set(i, Cell{static_cast<std::uint8_t>(shown[i]), attribute});
    for (std::size_t i = shown.size(); i < shown_; ++i) set(i, Cell{' ', attribute});
    shown_ = shown.size();
    console_.row_ = row_;
    console_.column_ = column_ + static_cast<int>(shown_);
  }

  void finish() override {
    if (at_enter_ == AtEnter::kNextRow) console_.line_end();
  }

 private:
  void set(std::size_t offset, Cell cell) {
    console_.screen_.set(row_, column_ + static_cast<int>(offset), cell);
  }

  Console& console_;
  int row_;
  int column_;
  int width_;
  AtEnter at_enter_;
  std::size_t shown_ = 0;  // characters the field shows
};

std::string Console::edit_line() {
  FieldEcho echo = FieldEcho::rest_of_row(*this);
  return *edit_line_with(echo, OnEmptyEsc::kStay);
}

std::string Console::edit_line_in_field(int width) {
  FieldEcho echo(*this, width);
  return *edit_line_with(echo, OnEmptyEsc::kStay);
}

std::optional<std::string> Console::read_line_or_leave(std::string_view prompt) {
  put_text(prompt);
  put_text("? ");
  FieldEcho echo = FieldEcho::rest_of_row(*this);
  return edit_line_with(echo, OnEmptyEsc::kLeave);
}

// A key "arrives together" with others when it was already waiting as the
// key before it was read, or another waits as it is read: a paste, a
// held-down key. Such keys, refused one after the other, share one tone and
// none of them waits; a key typed alone is refused with the tone and the
// tick it lasts, as ever.
std::optional<std::string> Console::edit_line_with(LineEcho& echo, OnEmptyEsc on_empty_esc) {
  std::string line;
  bool left = false;           // Esc on the empty line, where that leaves
  bool came_waiting = false;   // the key read next was waiting as the last one was read
  bool refusal_toned = false;  // the keys arriving together have had their tone
  cursor_visible_ = true;
  present();
  for (;;) {
    present_answer();  // the echo of each typed key
    const std::string key = terminal_.poll_key(kLinePoll);
    if (key.empty()) {
      came_waiting = false;
      continue;
    }
    const bool more_waiting = terminal_.key_waiting();
    if (!came_waiting) refusal_toned = false;
    const bool together = came_waiting || more_waiting;
    came_waiting = more_waiting;
    if (key == keys::kEnter) break;
    if (key == keys::kEsc && line.empty() && on_empty_esc == OnEmptyEsc::kLeave) {
      left = true;
      break;
    }
    if (key == keys::kBackspace) {
      if (!line.empty()) line.pop_back();
    } else if (key == keys::kEsc) {
      line.clear();
    } else if (key.size() == 1 && static_cast<std::uint8_t>(key[0]) >= 32) {
      if (static_cast<int>(line.size()) < kMaxLineLength) {
        line += key;
      } else if (!together) {
        error_beep();
      } else if (!refusal_toned) {
        terminal_.beep();
        refusal_toned = true;
      }
    }
    // Extended keys and other control keys do not edit the line.
    echo.show(line);
  }
  echo.finish();
  cursor_visible_ = false;
  present();
  if (left) return std::nullopt;
  return std::string(trim_blanks(line));
}

void Console::flush_keys() {
  terminal_.flush_input();
}

void Console::error_beep() {
  present();
  terminal_.beep();
  // The tone lasts one clock tick.
  clock_.sleep_for(std::chrono::microseconds(static_cast<long long>(kTickMicros)));
}

// --- clock and chance -----------------------------------------------------

double Console::clock_seconds() {
  return tick_seconds(clock_.now());
}

Date Console::date_today() {
  const WallTime t = clock_.now();
  return Date{t.month, t.day, t.year};
}

std::string Console::time_of_day() {
  const long long seconds = clock_.now().since_midnight.count() / 1'000'000;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600 % 24, seconds / 60 % 60,
                seconds % 60);
  return text;
}

void Console::random_restart(double seed) {
  random_state_ = std::bit_cast<std::uint64_t>(seed);
  splitmix64(random_state_);
}

double Console::random_next() {
  return static_cast<double>(splitmix64(random_state_) >> 11) * 0x1.0p-53;
}

// Counting steps per millisecond: the smallest multiple of 10000 steps
// that lasts a whole clock tick (about 55 ms), timed from the start of a
// tick. The steps run from the first reading of a fresh tick in runs of
// 10000, the clock read after each run, until the tick has moved on: the
// runs up to then are that multiple, found in one tick's time rather than
// in a trial for each multiple. A clock read costs a few hundredths of a
// run.
double Console::measure_speed() {
  constexpr std::uint64_t kStepsPerRun = 10000;
  present();
  // A measurement must not span midnight.
  while (clock_seconds() > 86395.0) clock_.sleep_for(std::chrono::milliseconds(10));
  for (;;) {
    // Each reading is held against the one just before it, so the first
    // reading of a new tick starts the trial.
    WallTime start = clock_.now();
    for (WallTime before = start; tick_seconds(before) == tick_seconds(start);) {
      before = start;
      start = clock_.now();
    }
    std::uint64_t trial_count = 0;
    double elapsed = 0;
    while (elapsed == 0) {
      run_counting_steps(kStepsPerRun);
      trial_count += kStepsPerRun;
      elapsed = tick_seconds(clock_.now()) - tick_seconds(start);
    }
    if (elapsed > 0) return static_cast<double>(trial_count) / (elapsed * 1000.0);
    // The clock was set back meanwhile: again, from a fresh tick.
  }
}

// Pauses follow the system clock; `speed` is kept for the callers' sake.
void Console::pause_ms(double /*speed*/, double milliseconds) {
  present();
  clock_.sleep_for(std::chrono::microseconds(std::llround(milliseconds * 1000.0)));
}

// --- presenting -----------------------------------------------------------

void Console::present() {
  const Cursor cursor{row_, std::min(column_, ScreenBuffer::kColumns), cursor_visible_};
  terminal_.present(screen_, cursor);
  screen_.clear_dirty();
  last_present_micros_ = monotonic_micros(clock_.now());
}

// What the screen shows now answers a key: it is shown at once, unless more
// keys are already waiting (a held-down key, a paste), whose screens are
// shown at the usual pace.
void Console::present_answer() {
  if (screen_.any_dirty() && !terminal_.key_waiting()) {
    present();
  } else {
    present_if_due();
  }
}

void Console::present_if_due() {
  if (!screen_.any_dirty()) return;
  const std::int64_t now = monotonic_micros(clock_.now());
  if (now - last_present_micros_ >= kPresentInterval.count() || now < last_present_micros_)
    present();
}

}  // namespace kyn
