// Menu entry 1: the whole employee list, 23 records a page on rows 1-23,
// with the hot keys on row 24 and the title line on row 25; without a list
// long enough, the list-too-small screen naming `contact`.
#pragma once

#include "console/console.h"
#include "lists/contact.h"

namespace kyn {

class ListBrowser {
 public:
  ListBrowser(Console& console, const Contact& contact) : console_(console), contact_(contact) {}
  void run(double speed);

 private:
  Console& console_;
  const Contact& contact_;
};

}  // namespace kyn
