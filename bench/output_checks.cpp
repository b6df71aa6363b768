/*
 * Compares the program's files with the peers' output, either byte by byte or, for the census, as
 * counts by code, because the two sides lay those out differently. Both comparisons return nothing
 * on agreement and otherwise a text naming the first difference found.
 */
#include "output_checks.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecordLength = 80;
constexpr std::size_t kDepartmentFieldLength = 60;

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using Counts = std::map<std::string, long>;

// Records 1 to D: the department field (its code before " - ") and the
// count; the last record holds the totals.
Counts census_counts(const fs::path& path) {
  const std::string bytes = contents(path);
  Counts counts;
  const std::size_t records = bytes.size() / kRecordLength;
  // Written as r + 1 < records, the test leaves out the totals and also holds for an empty file,
  // where records - 1 would wrap around. A file of 640 bytes has 8 records, 7 of them counted.
  for (std::size_t r = 0; r + 1 < records; ++r) {
    const std::string record = bytes.substr(r * kRecordLength, kRecordLength);
    const std::string field = record.substr(0, kDepartmentFieldLength);
    counts[field.substr(0, field.find(" - "))] +=
        std::atol(record.substr(kDepartmentFieldLength).c_str());
  }
  return counts;
}

Counts pipeline_counts(const fs::path& path) {
  std::ifstream file(path);
  Counts counts;
  long count = 0;
  std::string word;  // "@code."
  while (file >> count >> word) {
    // Cuts off the "@" and the dot: "@hist." has 6 characters, and the 4 from index 1 are "hist".
    if (word.size() >= 2) counts[word.substr(1, word.size() - 2)] += count;
  }
  return counts;
}

}  // namespace

Difference same_bytes(const fs::path& ours, const fs::path& theirs) {
  const std::string a = contents(ours);
  const std::string b = contents(theirs);
  if (a == b) return std::nullopt;
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  // Counted from 0; if one file is the start of the other, this is the shorter one's length.
  return ours.filename().string() + " (" + std::to_string(a.size()) + " bytes) and " +
         theirs.filename().string() + " (" + std::to_string(b.size()) +
         " bytes) differ from byte " + std::to_string(at);
}

Difference same_census(const fs::path& census_file, const fs::path& pipeline_output) {
  const Counts ours = census_counts(census_file);
  const Counts theirs = pipeline_counts(pipeline_output);
  if (ours == theirs) return std::nullopt;
  for (const auto& [code, count] : theirs) {
    const auto found = ours.find(code);
    if (found == ours.end() || found->second != count)
      return "code " + code + ": " + std::to_string(count) + " in the pipeline's output, " +
             (found == ours.end() ? std::string("none") : std::to_string(found->second)) +
             " in the census";
  }
  // Reached when every code of the pipeline matches, so the census must hold additional codes.
  return std::to_string(ours.size()) + " codes in the census, " + std::to_string(theirs.size()) +
         " in the pipeline's output";
}

int first_numbered_line(const fs::path& grep_output) {
  std::ifstream file(grep_output);
  int line = 0;
  // Reading a number stops at the colon of "1234:..."; empty output gives 0, meaning no match.
  return file >> line ? line : 0;
}

}  // namespace kyn::bench
