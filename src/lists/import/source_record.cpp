#include "lists/import/source_record.h"

#include <algorithm>

#include "text/ascii_case.h"

namespace kyn {

std::span<const std::string> SourceRecord::values_of(std::string_view name) const {
  const auto found = std::find_if(fields.begin(), fields.end(), [name](const SourceField& field) {
    return equal_ignoring_ascii_case(field.name, name);
  });
  if (found == fields.end()) return {};
  return found->values;
}

void SourceRecord::add(std::string_view name, std::string value) {
  const auto found = std::find_if(fields.begin(), fields.end(), [name](const SourceField& field) {
    return equal_ignoring_ascii_case(field.name, name);
  });
  if (found != fields.end()) {
    found->values.push_back(std::move(value));
    return;
  }
  fields.push_back({std::string(name), {std::move(value)}});
}

}  // namespace kyn
