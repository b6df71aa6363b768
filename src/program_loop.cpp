#include "program_loop.h"

#include <optional>
#include <string>

#include "browse/list_browser.h"
#include "console/colors.h"
#include "lists/list_file.h"
#include "records/replacement_file.h"
#include "departments/department_census.h"
#include "departments/department_extraction.h"
#include "lists/department_table.h"
#include "menu/main_menu.h"

namespace kyn {

[[noreturn]] void run_program(Console& console, std::optional<double> fixed_speed) {
  remove_abandoned_replacements();
  console.clear_screen();
  DepartmentTable departments;
  fill_department_table(departments.match, departments.dept);
  console.set_color(kLightGrey);

  std::optional<ListFile> list_left_open{std::in_place};
  prepare_list_file(console, *list_left_open);
  const double speed = fixed_speed ? *fixed_speed : console.measure_speed();

  std::string choice;
  for (;;) {
    show_main_menu(console, speed, choice);
    list_left_open.reset();  // no file stays open into the next function
    if (choice == "1") {
      ListBrowser(console).run(speed);
    } else if (choice == "3") {
      run_department_census(console);
    } else {
      run_department_extraction(console, departments);
    }
  }
}

}  // namespace kyn
