// Numbers as the program writes them on the screen: a blank (or a minus
// sign), the digits and one blank after them, so 23 reads " 23 ".
#pragma once

#include <string>

namespace kyn {

inline std::string number_text(long long value) {
  const unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(magnitude);
  text += ' ';
  return text;
}

}  // namespace kyn
