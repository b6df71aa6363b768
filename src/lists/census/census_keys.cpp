#include "lists/census/census_keys.h"

namespace kyn {

// The blank after the key is inside the text when something other than
// blanks follows it.
bool is_key_before_inner_blank(std::string_view field, std::string_view key) {
  return key.size() < field.size() && field.starts_with(key) && field[key.size()] == ' ' &&
         field.find_first_not_of(' ', key.size()) != std::string_view::npos;
}

bool is_key_before_filling(std::string_view field, std::string_view text) {
  return text.size() < field.size() && (text.empty() || text.back() != ' ') &&
         field.starts_with(text) &&
         field.find_first_not_of(' ', text.size()) == std::string_view::npos;
}

std::optional<std::string_view> key_before_filling(std::string_view field) {
  const std::string_view text = record_text(field);
  if (text.size() == field.size()) return std::nullopt;
  return text;
}

}  // namespace kyn
