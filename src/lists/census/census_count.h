// The counting of the department census, without the screen: the
// departments of the list's addresses and their staff, in the order met.
// The census file "KYN-DEPT.@" holds 80-byte records of two fields:
// bytes 1-60 the department (code, " - ", name; cut at 60, filled with
// blanks), bytes 61-80 the count (" 27", filled with blanks). Records 1 to D
// are the departments in ascending order of their department field; record
// D + 1 is the totals record (census_sort.h sorts, census_records.h writes).
//
// The files come out byte for byte as counting into the census file record
// by record and comb-sorting it in place would make them; the work is done
// in memory with an index, so a list of a million records takes a moment
// instead of billions of record reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lists/census/census_departments.h"
#include "lists/census/census_progress.h"
#include "records/record_file.h"

namespace kyn {

struct CensusTable {
  CensusDepartments departments;  // records 1 to D, in this order
  std::int32_t employees = 0;     // E: the addresses counted
};

// Counts the addresses of every department code of `list`, records 24 on,
// departments in the order they were first met; a long list in a few
// parts at once.
CensusTable count_departments(const RecordFile& list, CensusProgress& progress);

// The same count with the list cut into `parts` parts (record by record for
// none), which give the same table and progress whatever their number.
CensusTable count_departments_in_parts(const RecordFile& list, CensusProgress& progress,
                                       std::size_t parts);

}  // namespace kyn
