#include "lists/census/census_sort.h"

#include <cstdint>

namespace kyn {
namespace {

std::int32_t next_gap(std::int32_t gap) {
  const auto shrunk = static_cast<std::int32_t>(std::int64_t{gap} * 10 / 13);
  return shrunk < 1 ? 1 : shrunk;
}

// One pass over the departments with `gap`; whether it exchanged any.
// Fields compare byte by byte as unsigned values, as char_traits<char>
// compares them, so national letters sort after z.
bool comb_pass(CensusDepartments& departments, std::int32_t gap) {
  bool exchanged = false;
  const auto last = static_cast<std::int32_t>(departments.size()) - gap;
  for (std::int32_t k = 0; k < last; ++k) {
    const auto low = static_cast<std::size_t>(k);
    const auto high = static_cast<std::size_t>(k + gap);
    if (departments.field(low) > departments.field(high)) {
      departments.exchange(low, high);
      exchanged = true;
    }
  }
  return exchanged;
}

}  // namespace

void sort_departments(CensusTable& table, CensusProgress& progress) {
  const auto count = static_cast<std::int32_t>(table.departments.size());
  std::int32_t gap = count;
  // The positions shown are those the previous pass ended on.
  std::int32_t shown_k = 0;
  std::int32_t shown_m = 0;
  for (;;) {
    gap = next_gap(gap);
    progress.sort_pass(shown_k, shown_m);
    const bool exchanged = comb_pass(table.departments, gap);
    if (count - gap >= 1) {
      shown_k = count - gap + 1;
      shown_m = count;
    }
    if (gap == 1 && !exchanged) return;
  }
}

}  // namespace kyn
