#include "departments/census_screen_report.h"

#include "console/colors.h"
#include "lists/census/census_files.h"
#include "widgets/waiting_line.h"

namespace kyn {

void show_census_report(Console& console, RecordFile& census, bool write_report) {
  console.clear_screen();
  console.set_color(kLightCyan);
  console.put_line("KYN-DEPT.ALL was just made.");
  console.put_line("KYN-DEPT.ALL is a text file with all Departments and number of employees.");
  console.set_color(kBrightWhite);
  if (write_report) {
    WaitingLine waiting(console);
    write_census_report(census, &waiting);
  }
  census.close();
  console.put_line();
  console.read_line("Hit <Enter> after reading above message");
}

}  // namespace kyn
