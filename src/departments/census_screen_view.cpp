/*
 * Draws the two fixed bottom rows itself, then hands the console to a RecordView for the first
 * page and the key loop.
 */
#include "departments/census_screen_view.h"

#include <string_view>

#include "console/colors.h"
#include "widgets/record_view.h"

namespace kyn {
namespace {

constexpr int kStatusRow = 24;
constexpr int kKeyBarRow = 25;
// The last row above the status row, 24 - 1 = 23; it is shown as the position before the view has
// drawn anything.
constexpr int kFirstPageBottom = 23;

void draw_status_rows(Console& console) {
  console.set_color(kBlack, kLightGrey);
  console.locate(kStatusRow, 10);
  console.put_text(" Department ");
  console.locate(kStatusRow, 55);
  console.put_text(" number of employees ");
  console.locate(kStatusRow, 1);
  console.put_number(kFirstPageBottom);
  console.set_color(kBrightWhite, kMagenta);
  console.locate(kKeyBarRow, 1);
  console.put_text(kRecordViewKeyBar);
}

}  // namespace

void show_census_view(Console& console, RecordFile& census) {
  RecordView view(console, census);
  draw_status_rows(console);
  view.draw_first_page();
  view.run();
}

}  // namespace kyn
