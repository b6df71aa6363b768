#include "lists/census_files.h"

#include <vector>

#include "lists/list_file.h"
#include "records/replacement_file.h"

namespace kyn {
namespace {

constexpr std::int32_t kBlockRecords = 4096;

void write_report_text(std::string_view text) {
  ReplacementFile report(kCensusReportName);
  report.write(text);
  report.commit();
}

}  // namespace

void write_census_file(std::string_view records) {
  ReplacementFile census(kCensusFileName);
  census.write(records);
  census.commit();
}

// Block by block, so an old census file of any size costs little memory;
// report lines stand for one record each, so the blocks' reports simply
// follow one another.
void write_census_report(const RecordFile& census) {
  ReplacementFile report(kCensusReportName);
  std::vector<char> block(static_cast<std::size_t>(kBlockRecords) * RecordFile::kRecordLength);
  for (std::int32_t first = 1;; first += kBlockRecords) {
    const std::int32_t records = census.read_records(first, kBlockRecords, block.data());
    const auto bytes = static_cast<std::size_t>(records) * RecordFile::kRecordLength;
    report.write(census_report(std::string_view(block.data(), bytes)));
    if (records < kBlockRecords) break;
  }
  report.commit();
}

void write_census_report(std::string_view records) {
  write_report_text(census_report(records));
}

// The departments go before the report is made from their records, and the
// report is made once: while the files are written, the records and their
// report are all that is held.
CensusResult take_census() {
  CensusResult result;
  std::string records;
  {
    ListFile list;
    list.open();
    QuietCensusProgress quiet;
    CensusTable table = count_departments(list, quiet);
    sort_departments(table, quiet);
    records = census_file_bytes(table);
    result.departments = static_cast<std::int32_t>(table.departments.size());
    result.employees = table.employees;
  }
  result.report = census_report(records);
  write_census_file(records);
  write_report_text(result.report);
  result.records = std::move(records);
  return result;
}

}  // namespace kyn
