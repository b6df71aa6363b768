#include "departments/department_census.h"

#include "core/terminal.h"

namespace kyn {

// Until the census is built, menu entry 3 says so plainly and returns.
void run_department_census(Console& console) {
  console.set_color(15, 1);
  console.clear_screen();
  console.put_line("The census of departments is not in this version yet.");
  console.put_line();
  console.put_line("Press Esc to return to the menu.");
  while (console.wait_for_key() != keys::kEsc) {
  }
}

}  // namespace kyn
