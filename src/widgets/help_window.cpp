#include "widgets/help_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/colors.h"
#include "widgets/cell_snapshot.h"
#include "widgets/help_text.h"
#include "widgets/shadowed_box.h"

namespace kyn {
namespace {

constexpr int kTopRow = 3;
constexpr int kLeftColumn = 10;
constexpr int kWidth = 55;
constexpr int kTextRows = 10;
constexpr int kStatusRow = kTopRow + kTextRows;  // row 13
constexpr int kBoxRows = kTextRows + 1;
// The box and its shadow: rows 3-14, columns 10-66.
constexpr int kSavedBottomRow = kStatusRow + 1;
constexpr int kSavedRightColumn = kLeftColumn + kWidth + 1;

// The window shows the help text: each line fills a text row exactly, and
// the text is at least a window long, so no scroll position reads past it.
static_assert(HelpText::kLineWidth == kWidth);
static_assert(HelpText::kLineCount >= kTextRows);

constexpr std::uint8_t kFullBlock = 219;
constexpr int kFillForeground = kBlue;  // blocks under the text
constexpr int kTextForeground = kBlack;
constexpr int kTextBackground = kLightGrey;
constexpr int kStatusForeground = kYellow;
constexpr int kClosedForeground = kBrightWhite;  // for the caller's repaint

// 55 characters: the arrows are the code page 437 symbols 24 and 25.
const std::string kStatusLine = std::string(" [") + '\x18' + "] [" + '\x19' +
                                "] [Page Up] [Page Dn] To Read; [F1] When Done.  ";

class HelpView {
 public:
  HelpView(Console& console, std::vector<std::string> lines)
      : console_(console), lines_(std::move(lines)) {}

  void draw_frame() {
    console_.set_color(kTextForeground, kTextBackground);
    draw_shadowed_box(console_, kTopRow, kLeftColumn, kWidth, kBoxRows, kFullBlock,
                      kFillForeground);
    console_.set_color(kTextForeground, kTextBackground);
    console_.locate(kStatusRow, kLeftColumn);
    console_.set_color(kStatusForeground, kTextBackground);
    console_.put_text(kStatusLine);
    console_.set_color(kTextForeground);
  }

  // Every row is drawn again after each key, moved or not; the keys typed
  // while a row is drawn are dropped, so a held key scrolls one step per
  // redraw and never queues up a backlog.
  void draw_text() {
    console_.set_color(kTextForeground, kTextBackground);
    for (int k = 1; k <= kTextRows; ++k) {
      console_.locate(kTopRow + k - 1, kLeftColumn);
      console_.put_line(lines_[static_cast<std::size_t>(top_line_ + k - 2)]);
      console_.flush_keys();
    }
  }

  // Scrolls by the key; false when the key closes the window.
  bool take_key(const std::string& key) {
    if (key == keys::kF1 || key == keys::kEnter) {
      console_.flush_keys();
      return false;
    }
    if (key == keys::kDown) top_line_ += 1;
    if (key == keys::kUp) top_line_ -= 1;
    if (key == keys::kPageDown) top_line_ += kTextRows;
    if (key == keys::kPageUp) top_line_ -= kTextRows;
    top_line_ = std::max(top_line_, 1);
    top_line_ = std::min(top_line_, last_top_line());
    return true;
  }

 private:
  int last_top_line() const { return static_cast<int>(lines_.size()) - kTextRows + 1; }

  Console& console_;
  std::vector<std::string> lines_;
  int top_line_ = 1;  // the text line on row 3
};

}  // namespace

void HelpWindow::show(Console& console, SaveMode save_mode, int background) {
  HelpView view(console, HelpText::lines());
  console.set_color(kTextForeground, kTextBackground);
  CellSnapshot under_window;
  if (save_mode == SaveMode::kRestoreCells)
    under_window.capture(console, kTopRow, kLeftColumn, kSavedBottomRow, kSavedRightColumn);
  view.draw_frame();
  view.draw_text();
  while (view.take_key(console.wait_for_key())) view.draw_text();
  if (save_mode == SaveMode::kRestoreCells) {
    under_window.restore(console);
  } else {
    console.set_color(kClosedForeground, background);
  }
}

}  // namespace kyn
