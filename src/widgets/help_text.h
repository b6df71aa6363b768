// The help text shown by F1 in the browser and in the main menu: 95 lines,
// each exactly 55 code page 437 characters.
#pragma once

#include <string>
#include <vector>

namespace kyn {

struct HelpText {
  static constexpr int kLineCount = 95;
  static constexpr int kLineWidth = 55;
  // Line 1 is element 0.
  static std::vector<std::string> lines();
};

}  // namespace kyn
