// Menu entry 3: the staff of every department code in the employee list,
// counted into the census file "KYN-DEPT.@" (sorted, a totals record last),
// shown page by page and reported in "KYN-DEPT.ALL". A census file from an
// earlier run is kept unless the user asks for a new count.
#pragma once

#include <string_view>

#include "console/console.h"

namespace kyn {

inline constexpr const char* kCensusFileName = "KYN-DEPT.@";

void run_department_census(Console& console);

// Puts `records` (the census file's bytes) in place as "KYN-DEPT.@", whole
// or not at all.
void write_census_file(std::string_view records);

}  // namespace kyn
