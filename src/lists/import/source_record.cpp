/*
 * Keeps a record's values under their field names, letter case aside, and reuses the strings from
 * one record to the next. `used` says how many of a field's values count; those beyond it are
 * leftovers waiting to be overwritten.
 */
#include "lists/import/source_record.h"

#include <algorithm>

#include "text/ascii_case.h"

namespace kyn {

namespace {

template <typename Fields>
auto field_named(Fields& fields, std::string_view name) {
  return std::find_if(fields.begin(), fields.end(), [name](const SourceField& field) {
    return equal_ignoring_ascii_case(field.name, name);
  });
}

}  // namespace

// A field not there and a field without values both give an empty span. The span points into the
// record, so it must not be kept across an add.
std::span<const std::string> SourceRecord::values_of(std::string_view name) const {
  const auto found = field_named(fields, name);
  if (found == fields.end()) return {};
  return {found->values.data(), found->used};
}

void SourceRecord::clear_values() {
  origin.clear();
  // After three values and then a record with one, `used` is 1 while three strings remain.
  for (SourceField& field : fields) field.used = 0;
}

void SourceRecord::add(std::string_view name, std::string value) {
  const auto found = field_named(fields, name);
  if (found == fields.end()) {
    fields.push_back({std::string(name), {std::move(value)}, 1});
  } else if (found->used < found->values.size()) {
    found->values[found->used++] = std::move(value);
  } else {
    found->values.push_back(std::move(value));
    ++found->used;
  }
}

void SourceRecord::add_copy(std::string_view name, std::string_view value) {
  const auto found = field_named(fields, name);
  if (found != fields.end() && found->used < found->values.size())
    found->values[found->used++].assign(value);  // in the room an earlier record left
  else
    add(name, std::string(value));
}

void fail_at_line(std::size_t line, const std::string& what) {
  throw SourceFault("line " + std::to_string(line) + ": " + what);
}

}  // namespace kyn
