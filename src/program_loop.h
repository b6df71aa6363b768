// The program between the terminal's start and its end: the list file
// made ready, the speed, then the main menu and the three functions in
// turn, with the departments and the contact of the settings. The one place that knows every
// screen. It returns when the user ends the program (the menu's exit entry, the missing-list
// screen); a file error or a termination signal ends it by an exception instead.
#pragma once

#include <optional>

#include "console/console.h"
#include "lists/settings.h"

namespace kyn {

// Returns the program's exit status. `fixed_speed` stands in for the speed
// measurement where the run must be the same every time (the pictures of
// the screens); pauses follow the clock whatever the speed.
int run_program(Console& console, const Settings& settings,
                std::optional<double> fixed_speed = std::nullopt);

}  // namespace kyn
