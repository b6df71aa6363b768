// The framed help window over rows 3-14, columns 10-66: ten text rows, a
// status row, scrolled with the arrow and page keys, closed with F1 or Enter.
#pragma once

#include "console/console.h"

namespace kyn {

// What becomes of the cells under the window when it closes.
enum class SaveMode {
  // The window stays on the screen and 15 on `background` is set: the
  // caller repaints (the browser redraws its page).
  kCallerRepaints = 1,
  // The cells under the window and its shadow are saved and put back.
  kRestoreCells = 2,
};

class HelpWindow {
 public:
  static void show(Console& console, SaveMode save_mode, int background);
};

}  // namespace kyn
