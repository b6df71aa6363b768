#include "menu/main_menu_logo.h"

#include <algorithm>

namespace kyn {
namespace {

// '#' marks a light-shade cell; three letters seven wide, three blanks
// apart, over a bar one column in from each side.
constexpr std::array<const char*, 8> kLogoPattern = {
    "##   ##   ##   ##   ##   ##",  //
    "##  ##    ##   ##   ###  ##",  //
    "## ##      ## ##    #### ##",  //
    "####        ###     ## ####",  //
    "## ##       ###     ##  ###",  //
    "##  ##      ###     ##   ##",  //
    "##   ##     ###     ##   ##",  //
    " ####################### ",    // the bar under the letters
};

}  // namespace

std::array<std::string, 8> logo_lines() {
  std::array<std::string, 8> lines;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    lines[n] = kLogoPattern[n];
    std::replace(lines[n].begin(), lines[n].end(), '#', static_cast<char>(kLightShade));
  }
  return lines;
}

}  // namespace kyn
