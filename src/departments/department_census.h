// Menu entry 3: the staff of every department code in the employee list,
// counted into the census file "KYN-DEPT.@" (sorted, a totals record last),
// shown page by page and reported in "KYN-DEPT.ALL". A census file from an
// earlier run is kept unless the user asks for a new count.
#pragma once

#include "console/console.h"

namespace kyn {

void run_department_census(Console& console);

}  // namespace kyn
