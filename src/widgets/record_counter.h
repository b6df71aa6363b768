// The number of the record on row 23, shown at row 24, column 1 in black on
// light grey (" 23 "), as every list view shows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console.h"

namespace kyn {

class RecordCounter {
 public:
  // Writes the number; black on light grey stays in force.
  void draw(Console& console, std::int32_t record);
  // Blanks the old number in bright white on blue, writes the new one and
  // sets bright white on blue again.
  void update(Console& console, std::int32_t record);

 private:
  std::size_t width_ = 0;  // cells the number took when last written
};

}  // namespace kyn
