#include "lists/census_address.h"

#include "text/ascii_case.h"

namespace kyn {

bool take_department_code(std::string_view record, std::string& code) {
  const std::size_t at = record.find('@');
  if (at == std::string_view::npos) return false;
  const std::size_t point = record.find('.', at + 1);
  if (point == std::string_view::npos) return false;
  code.assign(record.substr(at + 1, point - at - 1));
  for (char& c : code) c = to_ascii_lower(c);
  return true;
}

std::optional<std::string_view> department_name(std::string_view previous_record) {
  const std::size_t comma = previous_record.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // The byte after the comma is the blank that separates the person from
  // the department; it is skipped whatever it holds.
  const std::size_t start = comma + 2;
  if (start >= previous_record.size()) return std::string_view();
  return previous_record.substr(start);
}

}  // namespace kyn
