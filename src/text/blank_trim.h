// Blanks at either end of a typed line or a record's text carry nothing;
// only the character 32 is a blank, so a tab or a code 0 is kept.
#pragma once

#include <cstddef>
#include <string_view>

namespace kyn {

// `text` without its leading and trailing blanks; empty when it is all blanks.
inline std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace kyn
