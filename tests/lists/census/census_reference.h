// The census done record by record, exactly as its steps read: every lookup
// reads the census file from record 1 on, every count is read back as a
// number and written again, and the comb sort exchanges records inside the
// file. Slow on purpose; the tests hold the engine to its files.
#pragma once

#include <cstdint>
#include <string>

#include "lists/census/census_count.h"
#include "records/record_file.h"

namespace kyn::testing {

// Counts `list` into the open, empty `census` file, writes the totals
// record behind the departments and sorts them. Returns D.
std::int32_t literal_census(RecordFile& list, RecordFile& census, CensusProgress& progress);

// Comb-sorts records 1 to `departments` of `census` in place.
void literal_sort(RecordFile& census, std::int32_t departments, CensusProgress& progress);

// The report of `census`, read record by record until a read passes its end.
std::string literal_report(RecordFile& census);

}  // namespace kyn::testing
