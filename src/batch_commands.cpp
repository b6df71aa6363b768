// Messages go to stderr and begin "kyn-list: ", as every error of the
// program does; what a command made goes to stdout, in UTF-8 with plain line
// ends for the terminal or the pipe it goes to (the files themselves stay
// code page 437 with CR LF).
#include "batch_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "text/cp437.h"
#include "lists/list_file.h"
#include "records/record_file.h"
#include "records/replacement_file.h"
#include "departments/department_batch.h"
#include "lists/department_table.h"

namespace kyn {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

struct CommandFailed {
  std::string message;
};

// As the screens judge it: a list file of 5000 bytes or fewer holds no
// list yet. Checked without opening it, which would make an empty one.
void require_list() {
  if (holds_a_list(existing_file_size(kListFileName).value_or(0))) return;
  throw CommandFailed{std::string(kListFileName) +
                      " is missing or too short (5000 bytes or fewer): make it with "
                      "kyn-list --convert"};
}

int convert() {
  const std::optional<std::int64_t> text_size = existing_file_size(kTextListName);
  if (!text_size) throw CommandFailed{std::string("no ") + kTextListName + " to convert"};
  if (*text_size == 0) throw CommandFailed{std::string(kTextListName) + " is empty"};
  ReplacementFile list(kListFileName);
  const std::int32_t records = convert_text_list(resolve_file_name(kTextListName), list);
  list.commit();
  std::printf("%d records in %s\n", records, kListFileName);
  return kDone;
}

int extract(const CommandLine& command_line) {
  require_list();
  DepartmentTable table;
  fill_department_table(table.match, table.dept);
  for (const std::string& code : command_line.codes) {
    if (rows_with_code(table, code).empty())
      std::fprintf(stderr, "kyn-list: \"%s\" is no known department code; searched anyway\n",
                   cp437::to_utf8(code).c_str());
  }
  const std::int32_t hits = extract_departments(command_line.codes);
  if (command_line.print) {
    std::printf("%s\n", cp437::to_utf8(address_line()).c_str());
  } else {
    std::printf("%d hits\n", hits);
  }
  return kDone;
}

int census(const CommandLine& command_line) {
  require_list();
  const CensusTotals totals = take_census();
  if (command_line.print) {
    for (const std::string& line : census_report_lines())
      std::printf("%s\n", cp437::to_utf8(line).c_str());
  } else {
    std::printf("%d departments, %d employees\n", totals.departments, totals.employees);
  }
  return kDone;
}

int run_in_directory(const CommandLine& command_line) {
  switch (command_line.action) {
    case ProgramAction::kConvert:
      return convert();
    case ProgramAction::kExtract:
      return extract(command_line);
    case ProgramAction::kCensus:
      return census(command_line);
    default:
      return answer_command_line(command_line);
  }
}

}  // namespace

int run_batch_command(const CommandLine& command_line) {
  try {
    return finish_output(run_in_directory(command_line));
  } catch (const CommandFailed& failure) {
    std::fprintf(stderr, "kyn-list: %s\n", failure.message.c_str());
  } catch (const std::exception& error) {  // a file error names the file and why
    std::fprintf(stderr, "kyn-list: %s\n", error.what());
  }
  return kFailed;
}

}  // namespace kyn
