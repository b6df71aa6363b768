/*
 * Asks on the console for the number of department codes and then for each code, repeating a
 * question until its answer is usable. The helpers return an empty optional when the user leaves
 * with Esc, and ask_for_department_codes passes that straight on, so the caller gets either the
 * full set of codes or nothing. The codes come back in the order typed, and one typed twice is
 * kept twice.
 */
#include "departments/extraction_dialogue.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/colors.h"
#include "departments/extraction_count.h"
#include "lists/department_code.h"

namespace kyn {
namespace {

// The text is in the screen's one-byte character set, hence the hex escapes. One literal is split
// after \x86 because the "b" that follows is a hex digit and would be read as part of the escape.
constexpr std::array<std::string_view, 5> kStartLines = {
    "Make E-mail address list by department from KYN Employee list",
    "For example: Enter  qrt  for e-mail part of Hjortronl\x84ra",
    "                    bx   for e-mail part of Bl\x86"
    "b\x84rsodling",
    "                    etc.",
    "",
};
constexpr std::string_view kCountPrompt =
    "Enter number of above type strings you will extract (1-20)";
constexpr std::string_view kTooMany = "No more than 20 strings please";
constexpr std::string_view kCodePrompt = "Enter letter string for e-mail Dept. following @";
constexpr std::string_view kNoAt = "no @";
constexpr std::string_view kNoPeriod = "no period";
constexpr std::string_view kUnknown = " does not represent any known Department,";
constexpr std::string_view kSearchAnyway = " Search for this anyway y/n";

// Each question gives nothing once the user leaves it with Esc on an empty line.
std::optional<int> ask_count(Console& console) {
  for (;;) {
    const std::optional<std::string> line = console.read_line_or_leave(kCountPrompt);
    if (!line) return std::nullopt;
    const CountAnswer answer = judge_count_answer(*line);
    switch (answer.verdict) {
      case CountVerdict::kAccepted:
        return answer.count;
      // A refused answer gets the tone without a word of explanation; the loop then puts the
      // question again.
      case CountVerdict::kRefused:
        console.error_beep();
        break;
      case CountVerdict::kTooMany:
        console.error_beep();
        console.put_line(kTooMany);
        break;
    }
  }
}

// Writes the confirmation line of every row whose code is `code`.
bool confirm_from_table(Console& console, const DepartmentTable& table, const std::string& code) {
  // Several departments can share a code, so there may be more than one line. With none, nothing
  // is written and the false result makes ask_code ask whether to search anyway.
  const std::vector<std::string_view> names = table.names_with_code(code);
  for (const std::string_view name : names) {
    console.set_color(kLightCyan);
    console.put_text(code);
    console.put_text(" = ");
    console.put_line(name);
    console.set_color(kBrightWhite);
  }
  return !names.empty();
}

std::optional<std::string> ask_code(Console& console, const DepartmentTable& table) {
  for (;;) {
    const std::optional<std::string> line = console.read_line_or_leave(kCodePrompt);
    if (!line) return std::nullopt;
    const std::string& answer = *line;
    // The continue statements go back to the question, while break leaves only the switch and goes
    // on with the answer.
    switch (code_fault(answer)) {
      case CodeFault::kHoldsAt:
        console.put_line(kNoAt);
        console.error_beep();
        continue;
      case CodeFault::kHoldsPeriod:
        console.put_line(kNoPeriod);
        console.error_beep();
        continue;
      case CodeFault::kNone:
      case CodeFault::kEmpty:         // the table's rules, not a typed answer's:
      case CodeFault::kHoldsCapital:  // code_fault gives neither
        break;
    }
    // From here on the form department_code gives is used, for the table, the screen and the
    // result, not the answer as typed.
    const std::string code = department_code(answer);
    if (confirm_from_table(console, table, code)) return code;
    console.error_beep();
    console.put_text(code);
    console.put_text(kUnknown);
    const std::optional<std::string> anyway = console.read_line_or_leave(kSearchAnyway);
    // Esc here leaves the whole dialogue, unlike an answer that is not a yes, which only asks for
    // another code.
    if (!anyway) return std::nullopt;
    if (answered_yes(*anyway)) return code;
  }
}

}  // namespace

std::optional<std::vector<std::string>> ask_for_department_codes(Console& console,
                                                                 const DepartmentTable& table) {
  for (const std::string_view line : kStartLines) console.put_line(line);
  const std::optional<int> count = ask_count(console);
  if (!count) return std::nullopt;
  std::vector<std::string> codes;
  // An accepted count is 1-20, so a returned list is never empty. Esc at the third of five codes
  // drops the two already given.
  for (int i = 0; i < *count; ++i) {
    std::optional<std::string> code = ask_code(console, table);
    if (!code) return std::nullopt;
    codes.push_back(std::move(*code));
  }
  return codes;
}

}  // namespace kyn
