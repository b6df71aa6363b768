/*
 * Turns a counted and ordered census into fixed-length records, and such records into report
 * lines. Each record is a department field followed by a count field, both brought to their exact
 * lengths, so the report can split it by position alone. The totals record takes the same path,
 * with the employee total as its count.
 */
#include "lists/census/census_records.h"

#include "records/record_file.h"
#include "text/number_text.h"

namespace kyn {
namespace {

constexpr char kTotalsMark = '\xFF';                // the first byte of the totals record
constexpr std::size_t kTotalsEmployeesColumn = 42;  // bytes before "TOTAL Employees = "

// A number as a count field holds it: as the screen shows it, without the
// blank after the digits.
std::string count_text(std::int32_t value) {
  std::string text = number_text(value);
  text.pop_back();
  return text;
}

// Adds exactly `length` bytes whatever the text's size: longer text loses its end, shorter text
// gains blanks.
void append_fitted(std::string& out, std::string_view text, std::size_t length) {
  const std::string_view cut = text.substr(0, length);
  out.append(cut);
  out.append(length - cut.size(), ' ');
}

void append_record(std::string& out, std::string_view field, std::int32_t count) {
  append_fitted(out, field, kDepartmentFieldLength);
  append_fitted(out, count_text(count), kCountFieldLength);
}

std::string totals_field(std::int32_t departments) {
  std::string field(1, kTotalsMark);
  field.append("TOTAL DEPARTMENTS =").append(count_text(departments));
  // The 42 bytes and the 18 of the next label make 60, the whole department field, so the employee
  // count follows directly.
  field.resize(kTotalsEmployeesColumn, ' ');
  field.append("TOTAL Employees = ");
  return field;
}

}  // namespace

std::string census_file_bytes(const CensusTable& table) {
  std::string bytes;
  bytes.reserve((table.departments.size() + 1) * RecordFile::kRecordLength);
  const CensusDepartments& departments = table.departments;
  for (std::size_t d = 0; d < departments.size(); ++d)
    append_record(bytes, departments.field(d), departments.count(d));
  append_record(bytes, totals_field(static_cast<std::int32_t>(table.departments.size())),
                table.employees);
  return bytes;
}

std::string census_report(std::string_view records) {
  constexpr std::size_t kLength = RecordFile::kRecordLength;
  std::string report;
  // An incomplete record at the end gives no line: 200 bytes make two.
  for (std::size_t offset = 0; offset + kLength <= records.size(); offset += kLength) {
    const std::string_view record = records.substr(offset, kLength);
    report.append(record.substr(0, kDepartmentFieldLength));
    report.append(record_text(record.substr(kDepartmentFieldLength)));
    report.append("\r\n");
  }
  return report;
}

}  // namespace kyn
