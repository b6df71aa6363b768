// The program's 37-character title. It is kept scrambled and made afresh
// each time a screen shows it; making it restarts the random generator from
// a fixed seed, so the menu's sparkle follows the same cells every time.
#pragma once

#include <string>

#include "console/console.h"

namespace kyn {

inline constexpr int kTitleLineLength = 37;

// Restarts the console's random generator from the title's seed and
// decodes the title with its draws: the generator runs on from there.
std::string restart_random_and_restore_title(Console& console);

}  // namespace kyn
