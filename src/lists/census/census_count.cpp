#include "lists/census/census_count.h"

#include <optional>

#include "lists/census/census_index.h"
#include "lists/census_address.h"
#include "records/record_scan.h"

namespace kyn {
namespace {

// Records 1 to 23 are the list's first page, its heading.
constexpr std::int32_t kFirstExaminedRecord = 24;

// The text of a new department's field into `text`, whose room is reused
// from department to department: code, " - ", name. The field is that
// text cut at 60 bytes or filled up with blanks.
void make_department_text(std::string_view code, std::string_view name, std::string& text) {
  text.assign(code).append(" - ").append(name);
}

}  // namespace

CensusTable count_departments(const RecordFile& list, CensusProgress& progress) {
  CensusTable table;
  CensusDepartments& departments = table.departments;
  CensusIndex index(departments);
  std::string code;
  std::string text;
  RecordScan scan(list);
  scan.for_each_with_previous(kFirstExaminedRecord, [&](std::int32_t n, std::string_view record,
                                                        std::string_view previous) {
    if (!take_department_code(record, code)) return;
    const std::int32_t found = index.find(code);
    if (found != CensusIndex::kNone) {
      departments.count_one_more(static_cast<std::size_t>(found));
      ++table.employees;
      return;
    }
    // A department is known only by the name on the line above its first
    // address; without one the address is passed over.
    const std::optional<std::string_view> name = department_name(previous);
    if (!name) return;
    const auto number = static_cast<std::int32_t>(departments.size());
    make_department_text(code, *name, text);
    departments.add(text, 1);
    index.add_last();
    ++table.employees;
    progress.new_department(n, number + 1, departments.field(static_cast<std::size_t>(number)));
  });
  return table;
}

}  // namespace kyn
