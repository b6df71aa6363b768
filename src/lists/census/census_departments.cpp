/*
 * Keeps fields_ and counts_ in step: department d owns the 60 bytes from d * 60 on and counts_[d],
 * so a change of order must move both.
 */
#include "lists/census/census_departments.h"

#include <algorithm>
#include <utility>

namespace kyn {

void CensusDepartments::add(std::string_view field, std::int32_t count) {
  const std::string_view cut = field.substr(0, kDepartmentFieldLength);
  fields_.append(cut);
  // cut has at most 60 bytes, so this subtraction cannot wrap.
  fields_.append(kDepartmentFieldLength - cut.size(), ' ');
  counts_.push_back(count);
}

void CensusDepartments::exchange(std::size_t a, std::size_t b) {
  const auto field_a = fields_.begin() + static_cast<std::ptrdiff_t>(a * kDepartmentFieldLength);
  const auto field_b = fields_.begin() + static_cast<std::ptrdiff_t>(b * kDepartmentFieldLength);
  std::swap_ranges(field_a, field_a + kDepartmentFieldLength, field_b);
  std::swap(counts_[a], counts_[b]);
}

}  // namespace kyn
