#include "departments/census_screen_report.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/colors.h"
#include "records/replacement_file.h"
#include "lists/census_count.h"

namespace kyn {
namespace {

constexpr std::int32_t kBlockRecords = 4096;

}  // namespace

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

void show_census_report(Console& console, RecordFile& census) {
  console.clear_screen();
  console.set_color(kLightCyan);
  console.put_line("KYN-DEPT.ALL was just made.");
  console.put_line("KYN-DEPT.ALL is a text file with all Departments and number of employees.");
  console.set_color(kBrightWhite);
  write_census_report(census);
  census.close();
  console.put_line();
  console.read_line("Hit <Enter> after reading above message");
}

}  // namespace kyn
