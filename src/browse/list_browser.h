// Menu entry 1: the whole employee list, 23 records a page on rows 1-23,
// with the hot keys on row 24 and the title line on row 25.
#pragma once

#include "console/console.h"

namespace kyn {

class ListBrowser {
 public:
  explicit ListBrowser(Console& console) : console_(console) {}
  void run(double speed);

 private:
  Console& console_;
};

}  // namespace kyn
