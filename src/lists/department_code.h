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
  kHoldsAt,       // a code may not hold "@"
  kHoldsPeriod,   // a code may not hold "."
  kEmpty,         // a code of the table may not be empty
  kHoldsCapital,  // a code of the table may not hold A-Z
  kEdgeBlank,     // a code of the table may not begin or end with a blank
  kHoldsControl,  // a code of the table may not hold a control character
};

// Whether `code` can be searched for at all. "@" is looked for first, as
// the dialogue answers it.
constexpr CodeFault code_fault(std::string_view code) {
  if (code.find('@') != std::string_view::npos) return CodeFault::kHoldsAt;
  if (code.find('.') != std::string_view::npos) return CodeFault::kHoldsPeriod;
  return CodeFault::kNone;
}

// Whether UTF-8 `text` holds a control character: C0, DEL or C1.
constexpr bool holds_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) return true;
  }
  return false;
}

// Whether a department table may hold `code`, given in UTF-8: one the
// dialogue can type and match. Besides the rule above it is not empty, and
// it holds no capital A-Z, since what is typed is lower-cased before it is
// looked up; no blank at either end, since the typed line loses those; and
// no control character (C0, DEL, C1), since the dialogue takes none.
constexpr CodeFault table_code_fault(std::string_view code) {
  const CodeFault searched = code_fault(code);
  if (searched != CodeFault::kNone) return searched;
  if (code.empty()) return CodeFault::kEmpty;
  if (holds_control_character(code)) return CodeFault::kHoldsControl;
  if (code.front() == ' ' || code.back() == ' ') return CodeFault::kEdgeBlank;
  for (const char c : code)
    if (c >= 'A' && c <= 'Z') return CodeFault::kHoldsCapital;
  return CodeFault::kNone;
}

// The rule `fault` breaks, for a message: "a department code may not ...".
std::string_view code_fault_text(CodeFault fault);

// The code as it is searched for: as typed, with A-Z lower-cased (a code
// page 437 letter stays as it is).
std::string department_code(std::string_view typed);

}  // namespace kyn
