// Text without the blanks around it, as the screens and the files take an
// answer or an address.
#pragma once

#include <string_view>

namespace kyn {

inline std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace kyn
