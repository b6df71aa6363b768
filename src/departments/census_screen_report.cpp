#include "departments/census_screen_report.h"

#include "console/colors.h"
#include "lists/census_files.h"

namespace kyn {

void show_census_report(Console& console, RecordFile& census) {
  console.clear_screen();
  console.set_color(kLightCyan);
  console.put_line("KYN-DEPT.ALL was just made.");
  console.put_line("KYN-DEPT.ALL is a text file with all Departments and number of employees.");
  console.set_color(kBrightWhite);
  write_census_report(census);
  census.close();
  console.put_line();
  console.read_line("Hit <Enter> after reading above message");
}

}  // namespace kyn
