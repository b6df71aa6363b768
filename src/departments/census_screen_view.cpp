#include "departments/census_screen_view.h"

#include <string_view>

#include "core/colors.h"
#include "widgets/record_view.h"

namespace kyn {
namespace {

constexpr int kStatusRow = 24;
constexpr int kKeyBarRow = 25;
constexpr int kFirstPageBottom = 23;

// Characters 25 and 24 are the arrows down and up.
constexpr std::string_view kKeyBar =
    " [\x19\x18] [Page Up/Down] to Scroll               [Esc] to Exit                      ";
static_assert(kKeyBar.size() == 80, "the key bar fills row 25");

void draw_status_rows(Console& console) {
  console.set_color(kBlack, kLightGrey);
  console.locate(kStatusRow, 10);
  console.put_text(" Department ");
  console.locate(kStatusRow, 55);
  console.put_text(" number of employees ");
  console.locate(kStatusRow, 1);
  console.put_number(kFirstPageBottom);
  // The bar ends exactly at column 80 and takes no line end, so row 25
  // never scrolls the page away.
  console.set_color(kBrightWhite, kMagenta);
  console.locate(kKeyBarRow, 1);
  console.put_text(kKeyBar);
}

}  // namespace

void show_census_view(Console& console, RecordFile& census) {
  RecordView view(console, census);
  draw_status_rows(console);
  view.draw_first_page();
  view.run();
}

}  // namespace kyn
