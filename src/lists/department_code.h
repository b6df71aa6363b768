// A department code: the part of an address between "@" and the next ".",
// so it holds neither. The dialogue, the command line, the extraction's
// patterns and the settings file all judge a code by this one rule.
#pragma once

#include <string>
#include <string_view>

namespace kyn {

// An extraction takes 1 to this many codes.
inline constexpr int kMostDepartmentCodes = 20;

enum class CodeFault {
  kNone,
  kHoldsAt,      // a code may not hold "@"
  kHoldsPeriod,  // a code may not hold "."
};

// "@" is looked for first, as the dialogue answers it.
constexpr CodeFault code_fault(std::string_view code) {
  if (code.find('@') != std::string_view::npos) return CodeFault::kHoldsAt;
  if (code.find('.') != std::string_view::npos) return CodeFault::kHoldsPeriod;
  return CodeFault::kNone;
}

// The code as it is searched for: as typed, with A-Z lower-cased (a code
// page 437 letter stays as it is).
std::string department_code(std::string_view typed);

}  // namespace kyn
