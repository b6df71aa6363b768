// Menu entry 2: the addresses of chosen departments, extracted from the
// employee list into KYN-DEPT.CC, KYN-DEPT.LST and KYN-DEPT.RND. Left with
// Esc on an empty answer, it returns with no file touched.
#pragma once

#include <filesystem>

#include "console/console.h"
#include "lists/department_table.h"
#include "lists/list_conversion.h"

namespace kyn {

// The list read is `list_file`; the result files go in the working
// directory.
void run_department_extraction(Console& console, const DepartmentTable& table,
                               const std::filesystem::path& list_file = kListFileName);

}  // namespace kyn
