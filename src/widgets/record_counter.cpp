#include "widgets/record_counter.h"

#include <algorithm>
#include <string>

#include "console/colors.h"
#include "text/number_text.h"

namespace kyn {
namespace {

constexpr int kRow = 24;
constexpr std::size_t kBlanks = 5;

}  // namespace

void RecordCounter::draw(Console& console, std::int32_t record) {
  console.locate(kRow, 1);
  console.set_color(kBlack, kLightGrey);
  console.put_number(record);
  width_ = number_text(record).size();
}

// Five blanks cover a number of up to four digits. A longer one (10,000
// records or more) is blanked over its whole width, or the digits it leaves
// behind would stand beside the shorter number after it.
void RecordCounter::update(Console& console, std::int32_t record) {
  console.locate(kRow, 1);
  console.set_color(kBrightWhite, kBlue);
  console.put_text(std::string(std::max(kBlanks, width_), ' '));
  draw(console, record);
  console.set_color(kBrightWhite, kBlue);
}

}  // namespace kyn
