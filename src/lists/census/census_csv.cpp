/*
 * Turns the census file's fixed-length records into CSV rows, cutting each department field into
 * code and name and converting both from code page 437.
 */
#include "lists/census/census_csv.h"

#include "lists/census/census_count.h"
#include "records/record_file.h"
#include "text/blank_trim.h"
#include "text/cp437.h"
#include "text/csv_field.h"

namespace kyn {

std::string census_csv(std::string_view records) {
  constexpr std::size_t kLength = RecordFile::kRecordLength;
  constexpr std::string_view kBetween = " - ";
  std::string csv = "code,name,count\r\n";
  // The division drops an incomplete record at the end. With no records, n + 1 < 0 is false at
  // once, where departments - 1 would wrap around.
  const std::size_t departments = records.size() / kLength;
  // The last record holds the totals.
  for (std::size_t n = 0; n + 1 < departments; ++n) {
    const std::string_view record = records.substr(n * kLength, kLength);
    const std::string_view field = record_text(record.substr(0, kDepartmentFieldLength));
    const std::size_t between = field.find(kBetween);
    const std::string_view code = field.substr(0, between);
    // "12 - A - B" gives the code "12" and the name "A - B"; without a " - " the whole field is
    // the code.
    const std::string_view name = between == std::string_view::npos
                                      ? std::string_view()
                                      : field.substr(between + kBetween.size());
    csv += csv_field(cp437::to_utf8(code)) + "," + csv_field(cp437::to_utf8(trim_blanks(name))) +
           "," + std::string(trim_blanks(record.substr(kDepartmentFieldLength))) + "\r\n";
  }
  return csv;
}

}  // namespace kyn
