/*
 * Pairs each output format's name with the function that prints it, one from the finished report,
 * the other from the census records.
 */
#include "lists/census/census_formats.h"

#include <string>
#include <vector>

#include "lists/census/census_csv.h"
#include "text/cp437.h"

namespace kyn {
namespace {

// The report's CR LF lines, each in UTF-8 with a line feed.
void print_report(std::FILE* out, const CensusResult& census) {
  const std::string_view report = census.report;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    // On a last line without CR LF, end is npos; end - at then still exceeds what is left, and
    // substr stops at the report's end.
    const std::string line = cp437::to_utf8(report.substr(at, end - at)) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
    at = end == std::string_view::npos ? report.size() : end + 2;
  }
}

void print_csv(std::FILE* out, const CensusResult& census) {
  const std::string csv = census_csv(census.records);
  std::fwrite(csv.data(), 1, csv.size(), out);
}

constexpr CensusFormat kFormats[] = {
    {"text", "text (--print)", print_report},
    {"csv", "csv", print_csv},
};

}  // namespace

std::span<const CensusFormat> census_formats() {
  return kFormats;
}

std::span<const std::string_view> census_format_names() {
  // Static because the returned span only points into the vector, which must outlive the call.
  static const std::vector<std::string_view> names = format_names(census_formats());
  return names;
}

}  // namespace kyn
