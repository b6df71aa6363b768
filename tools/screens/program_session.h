// The program as its start-up and main loop run it, on a console whose
// terminal plays a script: the list is converted in the current directory,
// the main menu shows and its entries lead to the browser, the extraction
// and the census. The session ends when the script is played out, and the
// screen is then as the script left it.
#pragma once

#include <vector>

#include "console/screen_buffer.h"
#include "scripted_terminal.h"

namespace kyn::screens {

// Runs in the current directory, which must hold the text list.
ScreenBuffer play_session(const std::vector<ScriptStep>& script);

}  // namespace kyn::screens
