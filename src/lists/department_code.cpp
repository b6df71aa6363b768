#include "lists/department_code.h"

#include "text/ascii_case.h"

namespace kyn {

std::string department_code(std::string_view typed) {
  return fold_ascii_case(typed);
}

}  // namespace kyn
