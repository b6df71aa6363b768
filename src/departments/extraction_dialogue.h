// The dialogue of the department extraction: the five start lines, the
// count question and one code question per department, each asked until
// its answer is accepted. Codes come back lower-cased (A-Z only), in the
// order typed; a code not in the table comes back only when the user chose
// to search for it anyway.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "lists/department_table.h"

namespace kyn {

std::vector<std::string> ask_for_department_codes(Console& console, const DepartmentTable& table);

}  // namespace kyn
