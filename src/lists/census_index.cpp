#include "lists/census_index.h"

#include "records/record_file.h"
#include "lists/census_count.h"

namespace kyn {

std::int32_t CensusIndex::find(std::string_view code) const {
  // A code and its blank longer than the field can never match it; any
  // shorter code whose text fills a field's text has room in its filling.
  if (code.size() >= kDepartmentFieldLength) return kNone;
  const auto inner = before_inner_blank_.find(code);
  const auto filling = before_filling_.find(record_text(code));
  std::int32_t first = kNone;
  if (inner != before_inner_blank_.end()) first = inner->second;
  if (filling != before_filling_.end() && (first == kNone || filling->second < first))
    first = filling->second;
  return first;
}

void CensusIndex::add(std::string_view field, std::int32_t number) {
  // Only the field's first 60 bytes take part in a comparison.
  const std::string_view compared = field.substr(0, kDepartmentFieldLength);
  const std::string_view text = record_text(compared);
  for (std::size_t blank = text.find(' '); blank != std::string_view::npos;
       blank = text.find(' ', blank + 1)) {
    before_inner_blank_.try_emplace(std::string(text.substr(0, blank)), number);
  }
  if (text.size() < compared.size()) before_filling_.try_emplace(std::string(text), number);
}

}  // namespace kyn
