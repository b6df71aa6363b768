// The census's two files: "KYN-DEPT.@", the census records, and
// "KYN-DEPT.ALL", their text report; and the census as the commands take
// it, counted, sorted and written without a screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/census/census_count.h"
#include "records/directory_lock.h"
#include "records/record_file.h"

namespace kyn {

inline constexpr const char* kCensusFileName = "KYN-DEPT.@";
inline constexpr const char* kCensusReportName = "KYN-DEPT.ALL";

// Puts `records` (the census file's bytes) in place as "KYN-DEPT.@" and
// their report as "KYN-DEPT.ALL", together: both new or both as they were.
// `turn` hears of a wait for another run putting files in place.
void write_census_files(std::string_view records, TurnObserver* turn = nullptr);

// Writes "KYN-DEPT.ALL" alone, the report of `census` (whole records from
// record 1 on), whole or not at all.
void write_census_report(const RecordFile& census, TurnObserver* turn = nullptr);

struct CensusResult {
  std::int32_t departments = 0;  // D
  std::int32_t employees = 0;    // E
  std::string records;           // "KYN-DEPT.@" as written
  std::string report;            // "KYN-DEPT.ALL" as written
};

// A new count of "KYN-LIST.RND" into "KYN-DEPT.@" and its report
// "KYN-DEPT.ALL".
CensusResult take_census(TurnObserver* turn = nullptr);

}  // namespace kyn
