// Files are written whole: the census is counted and sorted in memory and
// only then replaces "KYN-DEPT.@", so a kill or a full disk part way leaves
// the earlier census file, never a half-counted one.
#include "departments/department_census.h"

#include <cstdint>
#include <string>

#include "console/colors.h"
#include "departments/census_screen_progress.h"
#include "departments/census_screen_report.h"
#include "departments/census_screen_view.h"
#include "lists/census_count.h"
#include "lists/census_files.h"
#include "lists/list_file.h"
#include "records/record_file.h"

namespace kyn {
namespace {

// A census file this long or shorter (six records) holds too little to ask
// about keeping: it is counted anew.
constexpr std::int64_t kLargestUnaskedCensusBytes = 500;

bool user_wants_new_count(Console& console) {
  return answered_yes(
      console.read_line("KYN-DEPT.@ file containing E-MAIL DEPARTMENTS already exits, UPDATE y/n"));
}

// A new census always starts from no departments: records left in an old
// short census file would otherwise be counted into and outlive the count.
void take_census(Console& console, const RecordFile& list) {
  CensusScreenProgress progress(console);
  progress.begin_counting();
  CensusTable table = count_departments(list, progress);
  console.clear_screen();
  sort_departments(table, progress);
  write_census_file(census_file_bytes(table));
}

// False when the list is too short to hold anything, after saying so.
bool census_file_ready(Console& console) {
  ListFile list;
  list.open();
  if (!holds_a_list(list.length_in_bytes())) {
    console.set_color(kYellow);
    console.read_line("KYN-LIST.RND FILE NOT FOUND");
    return false;
  }
  if (existing_file_size(kCensusFileName).value_or(0) <= kLargestUnaskedCensusBytes ||
      user_wants_new_count(console))
    take_census(console, list);
  return true;
}

}  // namespace

void run_department_census(Console& console) {
  if (!census_file_ready(console)) return;
  RecordFile census(kCensusFileName);
  show_census_view(console, census);
  show_census_report(console, census);
}

}  // namespace kyn
