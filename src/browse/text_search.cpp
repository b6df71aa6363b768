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

TextSearch::TextSearch(Console& console, RecordFile& list, double speed)
    : console_(console), list_(list), speed_(speed) {}

SearchState TextSearch::run(SearchMode mode, SearchState state) {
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
      saved.restore(console_);
      return {std::nullopt, state.bottom_record};
    }
    state.text = typed;
  } else {
    console_.set_color(kBrightWhite, kRed);
    console_.locate(kBoxTop + 1, 25);
    console_.put_text(kSearching);
    console_.present();  // a scan through a long list takes a moment: show that it runs
  }

  if (state.text) state.text = fold_ascii_case(*state.text);
  const std::int32_t found = state.text ? find_text(*state.text, state.bottom_record) : 0;
  if (found != 0) state.bottom_record = found;
  // The record the page ends on is read before the outcome is shown, so a
  // list that can no longer be read fails here and not after the message.
  list_.read_record(state.bottom_record);
  if (found == 0) {
    console_.set_color(kBlack, kLightGrey);
    console_.locate(kBoxTop + 1, kBoxLeft);
    console_.put_text(kNotFound);
    console_.error_beep();
    console_.pause_ms(speed_, kFailurePauseMs);
  }
  saved.restore(console_);
  return state;
}

// The scan starts behind the bottom row, goes to the end of the list and
// wraps once to record 1. The records behind the bottom row held no match
// in the first pass, so the second pass need only reach the bottom row
// itself: a text held only there is found again and the page stays. With
// no text to look for, a repeated search fails as a search for a text that
// no line holds.
std::int32_t TextSearch::find_text(std::string_view text, std::int32_t bottom_record) const {
  const RecordTextFinder finder(text);
  auto holds_text = [&finder](std::string_view records) { return finder.first_record(records); };
  const std::int32_t record_count = list_.record_count();
  RecordScan scan(list_);
  std::int32_t found = scan.find_first_in_runs(bottom_record + 1, record_count, holds_text);
  if (found == 0)
    found = scan.find_first_in_runs(1, std::min(bottom_record, record_count), holds_text);
  return found;
}

}  // namespace kyn
