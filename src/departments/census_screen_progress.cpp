#include "departments/census_screen_progress.h"

#include <string>

#include "console/colors.h"

namespace kyn {
namespace {

constexpr int kSortRow = 23;
constexpr int kSortColumn = 25;
constexpr int kSortTextWidth = 25;

}  // namespace

// Nothing polls the keyboard while the census works, so the console would
// show nothing until the view: the screen is handed over here instead.
void CensusScreenProgress::begin_counting() {
  console_.locate(25, 1);
  console_.set_color(kBrightWhite + kBlink);
  console_.put_text("Working...");
  console_.set_color(kBrightWhite);
  console_.locate(1, 1);
  console_.present();
  shown_at_ = console_.clock_seconds();
}

void CensusScreenProgress::new_department(std::int32_t list_record, std::int32_t census_record,
                                          std::string_view department_field) {
  console_.put_number(list_record);
  console_.put_text("  ");
  console_.put_number(census_record);
  console_.put_text("  ");
  console_.put_line(department_field);
  show_now_and_then();
}

void CensusScreenProgress::counted() {
  console_.clear_screen();
}

// The blanks wipe a longer text of an earlier pass.
void CensusScreenProgress::sort_pass(std::int32_t k, std::int32_t m) {
  console_.locate(kSortRow, kSortColumn);
  console_.put_text(std::string(kSortTextWidth, ' '));
  console_.locate(kSortRow, kSortColumn);
  console_.put_text("sorted ");
  console_.put_number(k);
  console_.put_text(" of ");
  console_.put_number(m);
  console_.put_line();
  show_now_and_then();
}

// A list with thousands of departments would flood the terminal if every
// line were shown; once a clock tick is enough to see the census move.
void CensusScreenProgress::show_now_and_then() {
  const double now = console_.clock_seconds();
  if (now == shown_at_) return;
  console_.present();
  shown_at_ = now;
}

}  // namespace kyn
