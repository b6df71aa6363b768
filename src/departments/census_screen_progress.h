// What the census shows while it counts and sorts: "Working..." blinking on
// row 25, a line for every new department scrolling up rows 1-24 above it,
// and the sort's "sorted k of m" on row 23.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "lists/census/census_progress.h"

namespace kyn {

class CensusScreenProgress final : public CensusProgress {
 public:
  explicit CensusScreenProgress(Console& console) : console_(console) {}

  // Writes "Working..." and leaves the cursor at the top left for the
  // progress lines, in bright white on the background in force.
  void begin_counting();

  void new_department(std::int32_t list_record, std::int32_t census_record,
                      std::string_view department_field) override;
  // The sort's screen starts clear.
  void counted() override;
  void sort_pass(std::int32_t k, std::int32_t m) override;

 private:
  void show_now_and_then();

  Console& console_;
  double shown_at_ = -1;  // clock_seconds() when the screen was last shown
};

}  // namespace kyn
