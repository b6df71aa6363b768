#include "lists/extraction.h"

#include "lists/department_patterns.h"
#include "lists/extraction_files.h"
#include "lists/list_conversion.h"
#include "records/record_file.h"
#include "records/record_scan.h"

namespace kyn {
namespace {

// The scan: opens the list file and hands every hit of `codes` to each of
// `writers` in turn; returns the number of hits. The writers' `finish` is
// called once the whole list is scanned.
std::int32_t scan_for_departments(const std::vector<std::string>& codes,
                                  const std::vector<ExtractionWriter*>& writers,
                                  const std::filesystem::path& list_file) {
  static const std::string kNoRecord(RecordFile::kRecordLength, ' ');
  const DepartmentPatterns patterns(codes);
  ListFile list;
  list.open(list_file);
  std::int32_t hits = 0;
  // Which records hold which patterns is found on a few threads at once;
  // the hits are then handed on in the order of the list.
  RecordScan(list).for_each_marked_with_previous(
      [&patterns](std::string_view record) -> std::uint64_t {
        return holds_at(record) ? patterns.occurring_in(record) : 0;
      },
      [&](std::int32_t, std::string_view record, std::string_view previous, std::uint64_t found) {
        if (previous.empty()) previous = kNoRecord;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
          if (((found >> i) & 1) == 0) continue;
          ++hits;
          for (ExtractionWriter* writer : writers) writer->write_hit({record, previous, i});
        }
      });
  list.close();
  for (ExtractionWriter* writer : writers) writer->finish();
  return hits;
}

}  // namespace

std::int32_t extract_departments(const std::vector<std::string>& codes,
                                 const std::vector<ExtractionWriter*>& others, TurnObserver* turn,
                                 const std::filesystem::path& list_file) {
  ExtractionFiles files;
  std::vector<ExtractionWriter*> writers = files.writers();
  writers.insert(writers.end(), others.begin(), others.end());
  const std::int32_t hits = scan_for_departments(codes, writers, list_file);
  files.commit(turn);
  return hits;
}

}  // namespace kyn
