#include "departments/extraction_dialogue.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/colors.h"
#include "console/screen_buffer.h"
#include "departments/extraction_count.h"
#include "lists/department_code.h"

namespace kyn {
namespace {

constexpr std::string_view kTitle = "Make E-mail address list by department from KYN Employee list";
constexpr std::string_view kFirstExample = "For example: Enter  ";
constexpr std::string_view kExampleIndent = "                    ";
constexpr std::string_view kExamplePart = "for e-mail part of ";
constexpr std::string_view kMoreExamples = "                    etc.";
// The built-in table's examples, two departments that have always stood
// for every other.
constexpr std::array<std::string_view, 2> kBuiltInExamples = {"qrt", "bx"};

// The departments the start lines give as examples: those of the table in
// force, so that what they offer is known to it. The settings file's table
// gives its first two rows; the built-in table qrt and bx.
std::vector<const Department*> examples_of(const DepartmentTable& table) {
  std::vector<const Department*> examples;
  if (table.rows() == built_in_departments().rows()) {
    for (const std::string_view code : kBuiltInExamples) {
      const auto row = std::find_if(table.rows().begin(), table.rows().end(),
                                    [code](const Department& d) { return d.code == code; });
      if (row != table.rows().end()) examples.push_back(&*row);
    }
    return examples;
  }
  for (const Department& row : table.rows()) {
    if (examples.size() == kBuiltInExamples.size()) break;
    examples.push_back(&row);
  }
  return examples;
}

// The title, one line per example with the codes in a column two blanks
// wider than the longest, "etc." when the table holds more, and an empty
// line. A line is cut at the row's 80 columns, so each keeps to its row.
std::vector<std::string> start_lines(const DepartmentTable& table) {
  const std::vector<const Department*> examples = examples_of(table);
  std::size_t code_width = 0;
  for (const Department* example : examples)
    code_width = std::max(code_width, example->code.size() + 2);
  std::vector<std::string> lines = {std::string(kTitle)};
  for (const Department* example : examples) {
    std::string line(lines.size() == 1 ? kFirstExample : kExampleIndent);
    line += example->code;
    line.append(code_width - example->code.size(), ' ');
    line += kExamplePart;
    line += example->name;
    line.resize(std::min<std::size_t>(line.size(), ScreenBuffer::kColumns));
    lines.push_back(std::move(line));
  }
  if (table.rows().size() > examples.size()) lines.emplace_back(kMoreExamples);
  lines.emplace_back();
  return lines;
}

constexpr std::string_view kCountPrompt =
    "Enter number of above type strings you will extract (1-20)";
constexpr std::string_view kTooMany = "No more than 20 strings please";
constexpr std::string_view kCodePrompt = "Enter letter string for e-mail Dept. following @";
constexpr std::string_view kNoAt = "no @";
constexpr std::string_view kNoPeriod = "no period";
constexpr std::string_view kUnknown = " does not represent any known Department,";
constexpr std::string_view kSearchAnyway = " Search for this anyway y/n";

// A code as the unknown-code message shows it: cut, "..." at its end, where
// it would carry the message past its row (a paste can fill the screen).
std::string shown_in_the_message(const std::string& code) {
  constexpr std::size_t kRoom = ScreenBuffer::kColumns - kUnknown.size();
  constexpr std::string_view kCut = "...";
  if (code.size() <= kRoom) return code;
  return code.substr(0, kRoom - kCut.size()) + std::string(kCut);
}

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
      case CodeFault::kHoldsCapital:  // code_fault gives none of them
      case CodeFault::kEdgeBlank:
      case CodeFault::kHoldsControl:
        break;
    }
    const std::string code = department_code(answer);
    if (confirm_from_table(console, table, code)) return code;
    console.error_beep();
    console.put_text(shown_in_the_message(code));
    console.put_text(kUnknown);
    const std::optional<std::string> anyway = console.read_line_or_leave(kSearchAnyway);
    if (!anyway) return std::nullopt;
    if (answered_yes(*anyway)) return code;
  }
}

}  // namespace

std::optional<std::vector<std::string>> ask_for_department_codes(Console& console,
                                                                 const DepartmentTable& table) {
  for (const std::string& line : start_lines(table)) console.put_line(line);
  const std::optional<int> count = ask_count(console);
  if (!count) return std::nullopt;
  std::vector<std::string> codes;
  for (int i = 0; i < *count; ++i) {
    std::optional<std::string> code = ask_code(console, table);
    if (!code) return std::nullopt;
    codes.push_back(std::move(*code));
  }
  return codes;
}

}  // namespace kyn
