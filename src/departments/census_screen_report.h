// The census's last screen: "KYN-DEPT.ALL", the text report of the census
// file, written anew, and the closing messages.
#pragma once

#include "console/console.h"
#include "records/record_file.h"

namespace kyn {

// Writes the report of `census` (whole records from record 1 on), closes
// the census file and waits for Enter.
void show_census_report(Console& console, RecordFile& census);

}  // namespace kyn
