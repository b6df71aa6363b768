#include "departments/department_batch.h"

#include <cerrno>
#include <fstream>

#include "records/file_error.h"
#include "lists/list_file.h"
#include "console/quiet_console.h"
#include "records/record_file.h"
#include "records/replacement_file.h"
#include "lists/census_count.h"
#include "departments/census_screen_report.h"
#include "departments/department_census.h"
#include "lists/extraction_scan.h"

namespace kyn {
namespace {

std::string whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw_file_error(errno, "cannot read", path);
  std::string bytes;
  char block[64 * 1024];
  // The last read usually comes up short and fails, yet gcount still tells how many bytes it got;
  // without that test the tail of the file would be lost.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw_file_error(EIO, "cannot read", path);
  return bytes;
}

}  // namespace

// The hits go to a console nobody sees, as the screen's go to the one the
// user watches.
std::int32_t extract_departments(const std::vector<std::string>& codes) {
  QuietConsole quiet;
  return extract_department_addresses(quiet.console(), codes);
}

// The file ends every address with ", " and every third with a line end.
std::string address_line() {
  const std::string cc = whole_file(resolve_file_name(kAddressListName));
  std::string line;
  for (char c : cc)
    if (c != '\r' && c != '\n') line += c;
  // With the line ends gone, the separator after the last address is at the very end: "a, b, "
  // becomes "a, b".
  if (line.ends_with(", ")) line.resize(line.size() - 2);
  return line;
}

std::vector<std::string> census_report_lines() {
  const std::string report = whole_file(resolve_file_name(kCensusReportName));
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    // A last line without a line end gives npos here, and substr then stops at the end of the
    // report. Empty lines are kept, but a closing line end adds none.
    lines.push_back(report.substr(at, end - at));
    at = end == std::string::npos ? report.size() : end + 2;
  }
  return lines;
}

CensusTotals take_census() {
  ListFile list;
  list.open();
  QuietCensusProgress quiet;
  CensusTable table = count_departments(list, quiet);
  sort_departments(table, quiet);
  const std::string records = census_file_bytes(table);
  write_census_file(records);
  write_census_report(records);
  return {static_cast<std::int32_t>(table.departments.size()), table.employees};
}

}  // namespace kyn
