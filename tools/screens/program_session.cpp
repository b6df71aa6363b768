#include "program_session.h"

#include <optional>
#include <string>

#include "browse/list_browser.h"
#include "core/colors.h"
#include "core/console.h"
#include "core/list_file.h"
#include "departments/department_census.h"
#include "departments/department_extraction.h"
#include "departments/department_table.h"
#include "menu/main_menu.h"
#include "still_clock.h"

namespace kyn::screens {
namespace {

// Monday 18 March 1996, the sample list's own date, at half past nine.
constexpr WallTime kSessionStart{1996, 3, 18, std::chrono::hours(9) + std::chrono::minutes(30)};
// Pauses follow the clock whatever the speed, and nothing pictured shows
// the speed, so the measurement is left out and the session stays the same
// from run to run.
constexpr double kSpeed = 1000;

// The loop of the program's start, menu and functions.
[[noreturn]] void run_program(Console& console) {
  console.clear_screen();
  DepartmentTable departments;
  fill_department_table(departments.match, departments.dept);
  console.set_color(kLightGrey);

  std::optional<ListFile> list_left_open{std::in_place};
  prepare_list_file(console, *list_left_open);

  std::string choice;
  for (;;) {
    show_main_menu(console, kSpeed, choice);
    list_left_open.reset();
    if (choice == "1") {
      ListBrowser(console).run(kSpeed);
    } else if (choice == "3") {
      run_department_census(console);
    } else {
      run_department_extraction(console, departments);
    }
  }
}

}  // namespace

ScreenBuffer play_session(const std::vector<ScriptStep>& script) {
  StillClock clock(kSessionStart);
  ScriptedTerminal terminal(clock, script);
  Console console(terminal, clock);
  try {
    run_program(console);
  } catch (const ScriptPlayed&) {
  }
  return console.screen();
}

}  // namespace kyn::screens
