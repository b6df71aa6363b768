// The census's two files: "KYN-DEPT.@", the census records, and
// "KYN-DEPT.ALL", their text report; and the census itself, counted,
// sorted and written, for the screen and the command alike.
#pragma once

#include <cstdint>
#include <string>

#include "lists/census/census_progress.h"
#include "lists/set_files.h"
#include "records/directory_lock.h"
#include "records/record_file.h"

namespace kyn {

inline constexpr const char* kCensusFileName = "KYN-DEPT.@";
inline constexpr const char* kCensusReportName = "KYN-DEPT.ALL";
static_assert(is_set_file_name(kCensusFileName) && is_set_file_name(kCensusReportName),
              "a set's journal may put the census's files in place");

// Writes "KYN-DEPT.ALL" alone, the report of `census` (whole records from
// record 1 on), whole or not at all.
void write_census_report(const RecordFile& census, TurnObserver* turn = nullptr);

struct CensusResult {
  std::int32_t departments = 0;  // D
  std::int32_t employees = 0;    // E
  std::string records;           // "KYN-DEPT.@" as written
  std::string report;            // "KYN-DEPT.ALL" as written
};

// A new count of `list` (the employee list) into "KYN-DEPT.@" and its
// report "KYN-DEPT.ALL", put in place together: both new or both as they
// were. `progress` hears of the count and the sort as they go, `turn` of a
// wait for another run putting files in place. A new census always starts
// from no departments: records of an old census file never outlive it.
CensusResult take_census(const RecordFile& list, CensusProgress& progress,
                         TurnObserver* turn = nullptr);

}  // namespace kyn
