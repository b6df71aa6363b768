// Files are written whole: the census is counted and sorted in memory and
// only then replaces "KYN-DEPT.@" and its report "KYN-DEPT.ALL", as one
// set, so a kill or a full disk part way leaves the earlier census and
// report, never a half-counted census or a report of another one.
#include "departments/department_census.h"

#include <cstdint>
#include <string>

#include "console/colors.h"
#include "departments/census_screen_progress.h"
#include "departments/census_screen_report.h"
#include "departments/census_screen_view.h"
#include "lists/census/census_files.h"
#include "lists/list_conversion.h"
#include "lists/set_files.h"
#include "records/file_set.h"
#include "records/record_file.h"
#include "widgets/waiting_line.h"

namespace kyn {
namespace {

// A census file this long or shorter (six records) holds too little to ask
// about keeping: it is counted anew.
constexpr std::int64_t kLargestUnaskedCensusBytes = 500;

bool user_wants_new_count(Console& console) {
  return answered_yes(
      console.read_line("KYN-DEPT.@ file containing E-MAIL DEPARTMENTS already exits, UPDATE y/n"));
}

void count_anew(Console& console, const RecordFile& list) {
  CensusScreenProgress progress(console);
  progress.begin_counting();
  WaitingLine waiting(console);
  take_census(list, progress, &waiting);
}

enum class CensusFile { kNone, kCountedNow, kKept };

// kNone when the list is too short to hold anything, after saying so.
CensusFile census_file_ready(Console& console, const std::filesystem::path& list_file) {
  ListFile list;
  list.open(list_file);
  if (!holds_a_list(list.length_in_bytes())) {
    console.set_color(kYellow);
    console.read_line("KYN-LIST.RND FILE NOT FOUND");
    return CensusFile::kNone;
  }
  if (existing_file_size(kCensusFileName).value_or(0) > kLargestUnaskedCensusBytes &&
      !user_wants_new_count(console))
    return CensusFile::kKept;
  count_anew(console, list);
  return CensusFile::kCountedNow;
}

}  // namespace

void run_department_census(Console& console, const std::filesystem::path& list_file) {
  // A census kept is read and reported anew: a set of census files another
  // run left half in place is finished first, in this run's turn.
  {
    WaitingLine waiting(console);
    finish_interrupted_replacements(set_file_names(), &waiting);
  }
  const CensusFile ready = census_file_ready(console, list_file);
  if (ready == CensusFile::kNone) return;
  RecordFile census(kCensusFileName);
  show_census_view(console, census);
  // A new count wrote its report with it; a kept census is reported anew.
  show_census_report(console, census, ready == CensusFile::kKept);
}

}  // namespace kyn
