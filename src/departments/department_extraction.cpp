#include "departments/department_extraction.h"

#include "core/terminal.h"

namespace kyn {

// Until the extraction is built, menu entry 2 says so plainly and returns.
void run_department_extraction(Console& console, const DepartmentTable&) {
  console.set_color(15, 1);
  console.clear_screen();
  console.put_line("The extraction of addresses by department is not in this version yet.");
  console.put_line();
  console.put_line("Press Esc to return to the menu.");
  while (console.wait_for_key() != keys::kEsc) {
  }
}

}  // namespace kyn
