// The home screen: frame, title, title line, live clock and date line, logo,
// the four entries. Returns with "1", "2" or "3" in `choice`; "4" ends the
// program after the closing animation.
#pragma once

#include <string>

#include "console/console.h"

namespace kyn {

void show_main_menu(Console& console, double speed, std::string& choice);

}  // namespace kyn
