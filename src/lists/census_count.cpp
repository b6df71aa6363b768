#include "lists/census_count.h"

#include <optional>

#include "records/record_scan.h"
#include "lists/census_address.h"
#include "lists/census_index.h"

namespace kyn {
namespace {

// Records 1 to 23 are the list's first page, its heading.
constexpr std::int32_t kFirstExaminedRecord = 24;

std::string department_field(std::string_view code, std::string_view name) {
  std::string field;
  field.reserve(kDepartmentFieldLength + code.size() + 3 + name.size());
  field.append(code).append(" - ").append(name);
  field.resize(kDepartmentFieldLength, ' ');
  return field;
}

}  // namespace

CensusTable count_departments(const RecordFile& list, CensusProgress& progress) {
  CensusTable table;
  CensusIndex index;
  std::string code;
  RecordScan scan(list);
  scan.for_each_with_previous(kFirstExaminedRecord, [&](std::int32_t n, std::string_view record,
                                                        std::string_view previous) {
    if (!take_department_code(record, code)) return;
    const std::int32_t found = index.find(code);
    if (found != CensusIndex::kNone) {
      ++table.departments[static_cast<std::size_t>(found)].count;
      ++table.employees;
      return;
    }
    // A department is known only by the name on the line above its first
    // address; without one the address is passed over.
    const std::optional<std::string_view> name = department_name(previous);
    if (!name) return;
    const auto number = static_cast<std::int32_t>(table.departments.size());
    table.departments.push_back({department_field(code, *name), 1});
    const std::string& field = table.departments.back().field;
    index.add(field, number);
    ++table.employees;
    progress.new_department(n, number + 1, field);
  });
  return table;
}

}  // namespace kyn
