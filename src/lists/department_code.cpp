/*
 * Words the faults found in department codes and brings typed codes to the case they are searched
 * in.
 */
#include "lists/department_code.h"

#include "text/ascii_case.h"

namespace kyn {

std::string_view code_fault_text(CodeFault fault) {
  switch (fault) {
    case CodeFault::kNone:
      break;
    case CodeFault::kHoldsAt:
      return "a department code may not hold \"@\"";
    case CodeFault::kHoldsPeriod:
      return "a department code may not hold \".\"";
    case CodeFault::kEmpty:
      return "a department code may not be empty";
    case CodeFault::kHoldsCapital:
      return "a department code may not hold capital letters";
    case CodeFault::kEdgeBlank:
      return "a department code may not begin or end with a blank";
    case CodeFault::kHoldsControl:
      return "a department code may not hold control characters";
  }
  // Reached for kNone, so an empty text means that no rule is broken.
  return "";
}

// Changes case only: a code holding "@" or "." is not refused here, which is left to code_fault.
std::string department_code(std::string_view typed) {
  return fold_ascii_case(typed);
}

}  // namespace kyn
