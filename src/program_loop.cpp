/*
 * Control runs once through locating and preparing the list, then circles between the main menu
 * and the function chosen there until the exit entry returns. The list's path and the speed are
 * settled before the loop, so each pass works with the same two.
 */
#include "program_loop.h"

#include <optional>

#include "browse/list_browser.h"
#include "browse/list_preparation.h"
#include "commands/base/exit_status.h"
#include "console/colors.h"
#include "departments/department_census.h"
#include "departments/department_extraction.h"
#include "lists/list_conversion.h"
#include "lists/list_location.h"
#include "lists/settings.h"
#include "menu/main_menu.h"

namespace kyn {

int run_program(Console& console, const Settings& settings, std::optional<double> fixed_speed) {
  ListLocation location = locate_list(settings.list_directory);
  remove_abandoned_list_replacements(location);
  console.clear_screen();
  console.set_color(kLightGrey);

  // Held in an optional so that the loop can destroy it before this function ends; on later passes
  // it is already empty and the reset does nothing.
  std::optional<ListFile> list_left_open{std::in_place};
  if (!prepare_list_file(console, *list_left_open, location, settings.contact))
    return exit_status::kDone;
  const std::filesystem::path& list_file = location.list_file;
  // Presence decides, not value: a fixed speed of 0.0 is used as given and skips the measurement.
  const double speed = fixed_speed ? *fixed_speed : console.measure_speed();

  for (;;) {
    const MenuChoice choice = show_main_menu(console, speed);
    list_left_open.reset();  // no file stays open into the next function
    switch (choice) {
      case MenuChoice::kBrowse:
        run_list_browser(console, settings.contact, speed, list_file);
        break;
      case MenuChoice::kExtract:
        run_department_extraction(console, settings.departments, list_file);
        break;
      case MenuChoice::kCensus:
        run_department_census(console, list_file);
        break;
      case MenuChoice::kExit:
        return exit_status::kDone;
    }
  }
}

}  // namespace kyn
