// The census's last screen: "KYN-DEPT.ALL", the text report of the census
// file, and the closing messages.
#pragma once

#include "console/console.h"
#include "records/record_file.h"

namespace kyn {

// Writes the report of `census` (whole records from record 1 on) if
// `write_report` (a new count wrote it with the census file already),
// closes the census file and waits for Enter.
void show_census_report(Console& console, RecordFile& census, bool write_report);

}  // namespace kyn
