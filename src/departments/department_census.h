// Menu entry 3: the staff of every department code in the employee list,
// counted into KYN-DEPT.@ and reported in KYN-DEPT.ALL.
#pragma once

#include "core/console.h"

namespace kyn {

void run_department_census(Console& console);

}  // namespace kyn
