#include "lists/census/census_files.h"

#include <string_view>
#include <vector>

#include "lists/census/census_count.h"
#include "lists/census/census_records.h"
#include "lists/census/census_sort.h"
#include "records/file_set.h"
#include "records/replacement_file.h"

namespace kyn {
namespace {

constexpr std::int32_t kBlockRecords = 4096;

void write_census_and_report(std::string_view records, std::string_view report,
                             TurnObserver* turn) {
  ReplacementSet files(set_file_names());
  files.add(kCensusFileName).write(records);
  files.add(kCensusReportName).write(report);
  files.commit(turn);
}

}  // namespace

// Block by block, so an old census file of any size costs little memory;
// report lines stand for one record each, so the blocks' reports simply
// follow one another.
void write_census_report(const RecordFile& census, TurnObserver* turn) {
  ReplacementSet files(set_file_names());
  ReplacementFile& report = files.add(kCensusReportName);
  std::vector<char> block(static_cast<std::size_t>(kBlockRecords) * RecordFile::kRecordLength);
  for (std::int32_t first = 1;; first += kBlockRecords) {
    const std::int32_t records = census.read_records(first, kBlockRecords, block.data());
    const auto bytes = static_cast<std::size_t>(records) * RecordFile::kRecordLength;
    report.write(census_report(std::string_view(block.data(), bytes)));
    if (records < kBlockRecords) break;
  }
  files.commit(turn);
}

// The departments go before the report is made from their records, and the
// report is made once: while the files are written, the records and their
// report are all that is held.
CensusResult take_census(const RecordFile& list, CensusProgress& progress, TurnObserver* turn) {
  CensusResult result;
  {
    CensusTable table = count_departments(list, progress);
    progress.counted();
    sort_departments(table, progress);
    result.records = census_file_bytes(table);
    result.departments = static_cast<std::int32_t>(table.departments.size());
    result.employees = table.employees;
  }
  result.report = census_report(result.records);
  write_census_and_report(result.records, result.report, turn);
  return result;
}

}  // namespace kyn
