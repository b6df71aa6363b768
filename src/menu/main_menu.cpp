#include "menu/main_menu.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "console/colors.h"
#include "menu/date_line.h"
#include "menu/main_menu_logo.h"
#include "widgets/double_frame.h"
#include "widgets/help_window.h"
#include "widgets/title_line.h"

namespace kyn {
namespace {

constexpr std::string_view kTitle = "E-mail list of ALL employees at KYN (Dremla, Varnok, etc.)";
constexpr std::string_view kCaption = "  PRESS NUMBER BELOW:";
constexpr std::string_view kSaveNote = "( SAVE in text files KYN-DEPT.CC, KYN-DEPT.LST )";

// The entries as drawn and the keys that choose them: one row each.
struct Entry {
  MenuChoice choice;
  std::string_view key;
  int row;
  std::string_view number_box;  // column 13, black on grey
  std::string_view text;        // from column 16
  bool followed_by_save_note;
};
constexpr Entry kEntries[] = {
    {MenuChoice::kBrowse, "1", 8, " 1 ", "  BROWSE LIST OF KYN EMPLOYEE E-MAIL ADDRESSES", false},
    {MenuChoice::kExtract, "2", 10, " 2 ", "  EXTRACT EMPLOYEE E-MAIL ADDRESSES BY DEPARTMENT",
     true},
    {MenuChoice::kCensus, "3", 13, " 3 ", "  LIST ALL E-MAIL STRINGS REPRESENTING DEPARTMENTS",
     false},
    {MenuChoice::kExit, "4", 18, " 4 ", "  EXIT PROGRAM", false},
};

const Entry* entry_for_key(std::string_view key) {
  for (const Entry& entry : kEntries)
    if (entry.key == key) return &entry;
  return nullptr;
}
constexpr int kSaveNoteRow = 11;
constexpr int kSaveNoteColumn = 18;

constexpr int kEntryBackground = kBlue;

constexpr int kClockRow = 4;
constexpr int kTimeColumn = 22;
constexpr int kDateColumn = 32;

// The caption lights up one column per clock tick from column 5 to 25; the
// column then rests beyond the caption until the entries are drawn again.
constexpr int kCaptionRow = 6;
constexpr int kCaptionStartColumn = 4;  // the first step paints column 5
constexpr int kCaptionLastColumn = 25;
constexpr int kCaptionDoneColumn = 30;

// The sparkle picks cells in rows 15-24, columns 40-70; only the logo's
// shade cells there hold characters above 175.
constexpr int kSparkleTopRow = 15;
constexpr int kSparkleRows = 9;
constexpr int kSparkleLeftColumn = 40;
constexpr int kSparkleColumns = 30;
constexpr std::uint8_t kLastPlainCharacter = 175;

constexpr int kClosingSteps = 13;
constexpr double kClosingPauseMs = 35;

class MainMenu {
 public:
  MainMenu(Console& console, double speed) : console_(console), speed_(speed) {}

  MenuChoice run() {
    draw_screen();
    for (;;) {
      // One pass a clock tick while nothing is typed: the caption and the
      // clock move by the tick, and the sparkle takes its turn with them.
      const std::string key = console_.read_key_until_tick();
      caption_step();
      sparkle_step();
      clock_update();
      if (key.empty()) continue;
      if (const Entry* entry = entry_for_key(key)) {
        if (entry->choice == MenuChoice::kExit)
          close();
        else
          console_.clear_screen();
        return entry->choice;
      }
      if (key == keys::kF1) HelpWindow::show(console_, SaveMode::kRestoreCells, kEntryBackground);
      // No key is refused: any other key only brings the entries back.
      draw_entries();
    }
  }

 private:
  void draw_screen() {
    console_.set_color(kYellow, kBlue);
    console_.clear_screen();
    console_.locate(2, 10);
    console_.put_line(kTitle);
    const std::string title_line = restart_random_and_restore_title(console_);
    console_.locate(3, 20);
    console_.put_line(title_line);
    console_.set_color(kBrightWhite);
    draw_double_frame(console_, 1, 1, 79, 24);
    draw_frame_divider(console_, 5, 1, 79);
    console_.set_color(kBrightWhite);
    caption_column_ = kCaptionStartColumn;
    const auto lines = logo_lines();
    for (std::size_t n = 0; n < lines.size(); ++n) {
      console_.locate(kLogoTopRow + static_cast<int>(n), kLogoColumn);
      console_.put_line(lines[n]);
    }
    // The time and the date appear before the entries.
    clock_update();
    draw_entries();
  }

  void draw_entries() {
    console_.set_color(kLightGrey);
    console_.locate(kCaptionRow, 3);
    console_.put_line(kCaption);
    console_.set_color(kBrightWhite);
    caption_column_ = kCaptionStartColumn;
    for (const Entry& entry : kEntries) {
      console_.locate(entry.row, 13);
      console_.set_color(kBlack, kLightGrey);
      console_.put_text(entry.number_box);
      console_.set_color(kBrightWhite, kEntryBackground);
      console_.put_line(entry.text);
      if (entry.followed_by_save_note) {
        console_.locate(kSaveNoteRow, kSaveNoteColumn);
        console_.put_line(kSaveNote);
      }
    }
  }

  // Paces itself by the clock's ticks: one column per tick.
  void caption_step() {
    if (static_cast<float>(console_.clock_seconds()) == caption_time_) return;
    ++caption_column_;
    if (caption_column_ > kCaptionLastColumn) {
      caption_column_ = kCaptionDoneColumn;
      return;
    }
    console_.set_color(kBrightWhite);
    const std::uint8_t character = console_.cell_char(kCaptionRow, caption_column_);
    console_.locate(kCaptionRow, caption_column_);
    console_.put_char(character);
    console_.put_line();
    caption_time_ = static_cast<float>(console_.clock_seconds());
  }

  // One cell of the area per pass; a shade cell takes a new shade, in bright
  // white or light grey. The title line restarted the generator, so each
  // showing of the menu sparkles through the same cells.
  void sparkle_step() {
    const double r1 = console_.random_next();
    const double r2 = console_.random_next();
    const int column = static_cast<int>(std::lround(kSparkleLeftColumn + kSparkleColumns * r1));
    const int row = static_cast<int>(std::lround(kSparkleTopRow + kSparkleRows * r2));
    if (console_.cell_char(row, column) <= kLastPlainCharacter) return;
    console_.locate(row, column);
    const int shade = static_cast<int>(std::floor(3 * console_.random_next()));
    if (console_.random_next() < 0.5) console_.set_color(kLightGrey);
    console_.put_char(static_cast<std::uint8_t>(kLightShade + shade));
    console_.put_line();
    console_.set_color(kBrightWhite);
  }

  // The time and the date line, rewritten once a second. Until the first
  // whole second has passed after midnight the clock second still equals
  // its starting value, so nothing is written then.
  void clock_update() {
    const float second = static_cast<float>(std::floor(console_.clock_seconds()));
    if (second == clock_second_) return;
    console_.locate(kClockRow, kTimeColumn);
    console_.put_text(console_.time_of_day());
    clock_second_ = static_cast<float>(std::floor(console_.clock_seconds()));
    draw_date_line(console_, kClockRow, kDateColumn);
  }

  // The blank area closes in from the top and bottom a row at a time and
  // from the sides three columns at a time.
  void close() {
    const std::string blank_row(80, ' ');
    console_.set_color(kLightGrey, kBlack);
    for (int i = 1; i <= kClosingSteps; ++i) {
      console_.pause_ms(speed_, kClosingPauseMs);
      console_.locate(i, 1);
      console_.put_text(blank_row);
      console_.locate(26 - i, 1);
      console_.put_text(blank_row);
      for (int row = i; row <= 25 - i; ++row) {
        console_.locate(row, 3 * i - 2);
        console_.put_text("   ");
        console_.locate(row, 81 - 3 * i);
        console_.put_text("   ");
      }
    }
  }

  Console& console_;
  double speed_;
  int caption_column_ = kCaptionStartColumn;
  float caption_time_ = 0;
  float clock_second_ = 0;
};

}  // namespace

MenuChoice show_main_menu(Console& console, double speed) {
  return MainMenu(console, speed).run();
}

}  // namespace kyn
