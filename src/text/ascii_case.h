// Letter case as the program knows it: only A-Z and a-z have a case;
// national letters and every other byte are compared and kept exactly.
#pragma once

#include <string>
#include <string_view>

namespace kyn {

constexpr char to_ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char to_ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string fold_ascii_case(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = to_ascii_lower(c);
  return folded;
}

inline std::string ascii_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = to_ascii_upper(c);
  return upper;
}

inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_ascii_upper(a[i]) != to_ascii_upper(b[i])) return false;
  return true;
}

}  // namespace kyn
