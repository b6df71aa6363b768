// Menu entry 2: the addresses of chosen departments, extracted from the
// employee list into KYN-DEPT.CC, KYN-DEPT.LST and KYN-DEPT.RND. Left with
// Esc on an empty answer, it returns with no file touched.
#pragma once

#include "console/console.h"
#include "lists/department_table.h"

namespace kyn {

void run_department_extraction(Console& console, const DepartmentTable& table);

}  // namespace kyn
