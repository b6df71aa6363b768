// Menu entry 3: the staff of every department code in the employee list,
// counted into the census file "KYN-DEPT.@" (sorted, a totals record last),
// shown page by page and reported in "KYN-DEPT.ALL". A census file from an
// earlier run is kept unless the user asks for a new count.
#pragma once

#include <filesystem>

#include "console/console.h"
#include "lists/list_conversion.h"

namespace kyn {

// The list read is `list_file`; the census files go in the working
// directory.
void run_department_census(Console& console,
                           const std::filesystem::path& list_file = kListFileName);

}  // namespace kyn
