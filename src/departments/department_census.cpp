// Files are written whole: the census is counted and sorted in memory and
// only then replaces "KYN-DEPT.@", so a kill or a full disk part way leaves
// the earlier census file, never a half-counted one.
#include "departments/department_census.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/ascii_case.h"
#include "core/colors.h"
#include "core/file_error.h"
#include "core/list_file.h"
#include "core/record_file.h"
#include "core/replacement_file.h"
#include "departments/census_count.h"
#include "departments/census_screen_progress.h"
#include "departments/census_screen_report.h"
#include "departments/census_screen_view.h"

namespace kyn {
namespace {

// A census file this long or shorter (six records) holds too little to ask
// about keeping: it is counted anew.
constexpr std::int64_t kLargestUnaskedCensusBytes = 500;

// Found without opening the file, which would create it.
std::int64_t census_file_length() {
  const std::filesystem::path path = resolve_file_name(kCensusFileName);
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(path, error);
  if (!error) return static_cast<std::int64_t>(length);
  if (error == std::errc::no_such_file_or_directory) return 0;
  throw_file_error(error.value(), "cannot open", path);
}

bool user_wants_new_count(Console& console) {
  const std::string answer =
      console.read_line("KYN-DEPT.@ file containing E-MAIL DEPARTMENTS already exits, UPDATE y/n");
  return !answer.empty() && to_ascii_lower(answer.front()) == 'y';
}

// A new census always starts from no departments: records left in an old
// short census file would otherwise be counted into and outlive the count.
void take_census(Console& console, const RecordFile& list) {
  CensusScreenProgress progress(console);
  progress.begin_counting();
  CensusTable table = count_departments(list, progress);
  console.clear_screen();
  sort_departments(table, progress);
  ReplacementFile census(kCensusFileName);
  census.write(census_file_bytes(table));
  census.commit();
}

// False when the list is too short to hold anything, after saying so.
bool census_file_ready(Console& console) {
  ListFile list;
  list.open();
  if (list.length_in_bytes() <= kSmallestListBytes) {
    console.set_color(kYellow);
    console.read_line("KYN-LIST.RND FILE NOT FOUND");
    return false;
  }
  if (census_file_length() <= kLargestUnaskedCensusBytes || user_wants_new_count(console))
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
