#include "lists/census/census_index.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "lists/census/census_keys.h"
#include "records/record_file.h"

namespace kyn {
namespace {

std::size_t hash_of(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

std::size_t keys_before_inner_blanks(std::string_view field) {
  std::size_t keys = 0;
  for_each_key_before_inner_blank(field, [&keys](std::string_view) { ++keys; });
  return keys;
}

// Adds the `keys` keys of department `number` to `table` by
// add_keys(number). A table they would fill more than half is made anew,
// twice as large, from the keys of every department before.
template <typename AddKeys>
void add_with_room(CensusNumberTable& table, std::size_t keys, std::int32_t number,
                   AddKeys&& add_keys) {
  if (!table.has_room_for(keys)) {
    table.clear_with_room_for(2 * (table.size() + keys));
    for (std::int32_t earlier = 0; earlier < number; ++earlier) add_keys(earlier);
  }
  add_keys(number);
}

}  // namespace

std::int32_t CensusIndex::find(std::string_view code) const {
  // A code and its blank longer than the field can never match it; any
  // shorter code whose text fills a field's text has room in its filling.
  if (code.size() >= kDepartmentFieldLength) return kNone;
  const std::string_view text = record_text(code);
  const std::size_t code_hash = hash_of(code);
  const std::int32_t inner = before_inner_blank_.first(
      code_hash, [&](std::int32_t n) { return is_key_before_inner_blank(field_of(n), code); });
  const std::int32_t filling = before_filling_.first(
      text.size() == code.size() ? code_hash : hash_of(text),
      [&](std::int32_t n) { return is_key_before_filling(field_of(n), text); });
  if (inner == kNone) return filling;
  if (filling == kNone) return inner;
  return std::min(inner, filling);
}

void CensusIndex::add_last() {
  const auto number = static_cast<std::int32_t>(departments_.size()) - 1;
  add_with_room(before_inner_blank_, keys_before_inner_blanks(field_of(number)), number,
                [this](std::int32_t n) { add_before_inner_blanks(n); });
  add_with_room(before_filling_, 1, number, [this](std::int32_t n) { add_before_filling(n); });
}

std::string_view CensusIndex::field_of(std::int32_t number) const {
  return departments_.field(static_cast<std::size_t>(number));
}

void CensusIndex::add_before_inner_blanks(std::int32_t number) {
  for_each_key_before_inner_blank(field_of(number), [&](std::string_view key) {
    before_inner_blank_.add(hash_of(key), number, [&](std::int32_t n) {
      return is_key_before_inner_blank(field_of(n), key);
    });
  });
}

void CensusIndex::add_before_filling(std::int32_t number) {
  const std::optional<std::string_view> text = key_before_filling(field_of(number));
  if (!text) return;
  before_filling_.add(hash_of(*text), number,
                      [&](std::int32_t n) { return is_key_before_filling(field_of(n), *text); });
}

}  // namespace kyn
