#include "browse/text_search.h"

#include <algorithm>

#include "console/colors.h"
#include "records/record_scan.h"
#include "records/record_text_finder.h"
#include "widgets/cell_snapshot.h"
#include "widgets/shadowed_box.h"

namespace kyn {
namespace {

// The box over the page: rows 3-5, columns 10-64, with its shadow reaching
// column 66 and row 6.
constexpr int kBoxTop = 3;
constexpr int kBoxLeft = 10;
constexpr int kBoxWidth = 55;
constexpr int kBoxHeight = 3;
constexpr int kSavedBottom = 6;
constexpr int kSavedRight = 66;

constexpr std::string_view kPromptFirst = " SEARCH: Enter text string (line by line search only)  ";
constexpr std::string_view kPromptSecond =
    "   or <Enter> only to EXIT                             ";
constexpr std::string_view kNotFound = " text string not found...                              ";
constexpr std::string_view kSearching = " SEARCHING... ";

constexpr double kFailurePauseMs = 1000;

}  // namespace

TextSearch::TextSearch(Console& console, ListFile& list, std::string& record_buffer,
                       SearchText& search_text, std::int32_t& bottom_record, double speed)
    : console_(console),
      list_(list),
      record_buffer_(record_buffer),
      search_text_(search_text),
      bottom_record_(bottom_record),
      speed_(speed) {}

void TextSearch::run(SearchMode mode) {
  CellSnapshot saved;
  saved.capture(console_, kBoxTop, kBoxLeft, kSavedBottom, kSavedRight);
  draw_shadowed_box(console_, kBoxTop, kBoxLeft, kBoxWidth, kBoxHeight, ' ', kBrightWhite,
                    kLightGrey);

  if (mode == SearchMode::kNew) {
    console_.set_color(kRed, kLightGrey);
    console_.locate(kBoxTop, kBoxLeft);
    console_.put_text(kPromptFirst);
    console_.locate(kBoxTop + 1, kBoxLeft);
    console_.put_text(kPromptSecond);
    console_.set_color(kBlack, kLightGrey);
    console_.locate(kBoxTop + 2, kBoxLeft);
    // The text is typed within the box; a longer one shows its end there.
    const std::string typed = console_.edit_line_in_field(kBoxWidth);
    if (typed.empty()) {
      search_text_.reset();
      saved.restore(console_);
      return;
    }
    search_text_ = typed;
  } else {
    console_.set_color(kBrightWhite, kRed);
    console_.locate(kBoxTop + 1, 25);
    console_.put_text(kSearching);
    console_.present();  // a scan through a long list takes a moment: show that it runs
  }

  if (search_text_) search_text_ = fold_ascii_case(*search_text_);
  const std::int32_t found = search_text_ ? find_text(*search_text_) : 0;
  if (found != 0) {
    bottom_record_ = found;
    record_buffer_ = list_.read_record(found);
  } else {
    record_buffer_ = list_.read_record(bottom_record_);
    console_.set_color(kBlack, kLightGrey);
    console_.locate(kBoxTop + 1, kBoxLeft);
    console_.put_text(kNotFound);
    console_.error_beep();
    console_.pause_ms(speed_, kFailurePauseMs);
  }
  saved.restore(console_);
}

// The scan starts behind the bottom row, goes to the end of the list and
// wraps once to record 1. The records behind the bottom row held no match
// in the first pass, so the second pass need only reach the bottom row
// itself: a text held only there is found again and the page stays. With
// no text to look for, a repeated search fails as a search for a text that
// no line holds.
std::int32_t TextSearch::find_text(std::string_view text) const {
  const RecordTextFinder finder(text);
  auto holds_text = [&finder](std::string_view records) { return finder.first_record(records); };
  const std::int32_t record_count = list_.record_count();
  RecordScan scan(list_);
  std::int32_t found = scan.find_first_in_runs(bottom_record_ + 1, record_count, holds_text);
  if (found == 0)
    found = scan.find_first_in_runs(1, std::min(bottom_record_, record_count), holds_text);
  return found;
}

}  // namespace kyn
