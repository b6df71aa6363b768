#include "lists/census_files.h"

#include <vector>

#include "lists/list_file.h"
#include "records/replacement_file.h"

namespace kyn {
namespace {

constexpr std::int32_t kBlockRecords = 4096;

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
  ReplacementFile report(kCensusReportName);
  report.write(census_report(records));
  report.commit();
}

CensusResult take_census() {
  ListFile list;
  list.open();
  QuietCensusProgress quiet;
  CensusTable table = count_departments(list, quiet);
  sort_departments(table, quiet);
  const std::string records = census_file_bytes(table);
  write_census_file(records);
  write_census_report(records);
  return {static_cast<std::int32_t>(table.departments.size()), table.employees, records,
          census_report(records)};
}

}  // namespace kyn
