// The framed help window over rows 3-14, columns 10-66: ten text rows, a
// status row, scrolled with the arrow and page keys, closed with F1 or Enter.
#pragma once

#include "core/console.h"

namespace kyn {

class PopupWindow {
 public:
  // save_mode 1: the window stays on the screen and 15 on `background` is
  //   set when it closes (the caller repaints);
  // save_mode 2: the cells under it are saved and restored.
  static void show(Console& console, int save_mode, int background);
};

}  // namespace kyn
