#include "commands/departments.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "commands/base/exit_status.h"
#include "lists/department_table.h"
#include "lists/settings.h"
#include "text/cp437.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

// One line a department, "code<TAB>name" in UTF-8, in the byte order of
// the UTF-8 codes; rows of the same code keep their order in the table.
// Both are the settings file's text, shown as the terminal should show it.
int run_departments(const CommandContext& context) {
  std::vector<std::pair<std::string, std::string>> lines;
  const DepartmentTable& table = context.settings->departments;
  for (std::size_t row = 0; row < table.rows().size(); ++row)
    lines.emplace_back(cp437::to_utf8(table.rows()[row].code), table.utf8_name(row));
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [code, name] : lines)
    std::printf("%s\t%s\n", visible_text(code).c_str(), visible_text(name).c_str());
  return exit_status::kDone;
}

// Its rows of the README's table of commands.
constexpr ReadmeLine kReadme[] = {
    {"`kyn-list --departments`",
     "prints the department table in force (the settings file's or the built-in one), one "
     "department a line: the code, a tab, the name, sorted by code (the byte order of the codes in "
     "UTF-8)"},
};

}  // namespace

const Command kDepartmentsCommand = {
    .name = "--departments",
    .run = run_departments,
    .needs_settings = true,
    .usage = "--departments",
    .usage_place = 6,
    .section = HelpSection::kWritesNothing,
    .help =
        "  --departments             print the department table in force: code, tab,\n"
        "                            name, sorted by code\n",
    .readme = kReadme,
    .synopsis = R"roff(.BR \-\-departments " | " \-\-check
)roff",
    .manual = R"roff(.TP
.B \-\-departments
Print the department table in force (the settings file's, or the built-in
one), one department a line: the code, a tab, the name, in the byte order
of the codes in UTF-8.
)roff",
};

}  // namespace kyn
