// The census's last screen: "KYN-DEPT.ALL", the text report of the census
// file, written anew, and the closing messages.
#pragma once

#include "console/console.h"
#include "records/record_file.h"

namespace kyn {

inline constexpr const char* kCensusReportName = "KYN-DEPT.ALL";

// Writes "KYN-DEPT.ALL", the report of `census` (whole records from
// record 1 on), whole or not at all.
void write_census_report(const RecordFile& census);
// The same, of census records held in memory.
void write_census_report(std::string_view records);

// Writes the report of `census` (whole records from record 1 on), closes
// the census file and waits for Enter.
void show_census_report(Console& console, RecordFile& census);

}  // namespace kyn
