// The dialogue of the department extraction: the five start lines, the
// count question and one code question per department, each asked until
// its answer is accepted. Codes come back lower-cased (A-Z only), in the
// order typed; a code not in the table comes back only when the user chose
// to search for it anyway. Esc on an empty answer line leaves the dialogue
// at any question: nothing comes back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "lists/department_table.h"

namespace kyn {

std::optional<std::vector<std::string>> ask_for_department_codes(Console& console,
                                                                 const DepartmentTable& table);

}  // namespace kyn
