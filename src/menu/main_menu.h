// The home screen: frame, title, title line, live clock and date line, logo,
// the four entries. Returns the entry chosen; the exit entry after the
// closing animation.
#pragma once

#include "console/console.h"

namespace kyn {

enum class MenuChoice { kBrowse, kExtract, kCensus, kExit };

MenuChoice show_main_menu(Console& console, double speed);

}  // namespace kyn
