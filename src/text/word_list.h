// Words as a sentence lists them, for a message or a line of help:
// "a, b or c" ("a, b and c" with "and"); one word is itself, none is "".
#pragma once

#include <string>
#include <string_view>

namespace kyn {

template <class Words>
std::string listed(const Words& words, std::string_view last_joint = "or") {
  std::string list;
  std::size_t left = std::size(words);
  for (const auto& word : words) {
    list += word;
    --left;
    if (left > 1) list += ", ";
    if (left == 1) {
      list += ' ';
      list += last_joint;
      list += ' ';
    }
  }
  return list;
}

}  // namespace kyn
