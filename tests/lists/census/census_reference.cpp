/*
 * Counts employees per department straight in the census file, with no table in memory beside it.
 * Each address yields a code, which either raises the count of a record already there or, with the
 * name from the list record before it, becomes a new record at the end. The totals record follows
 * once the list is read, and the sort then orders the departments in front of it. The report reads
 * the finished file, so it comes last.
 */
#include "census_reference.h"

#include <cstdlib>
#include <string_view>

namespace kyn::testing {
namespace {

constexpr std::int32_t kLength = 80;
constexpr std::size_t kField = 60;

std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return text;
}

// Cut after `length` bytes or filled with blanks up to it.
std::string fitted(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

// The blank in front stands where a sign would: 7 becomes " 7".
std::string number(std::int32_t value) {
  std::string text = " ";
  text += std::to_string(value);
  return text;
}

std::string census_record(const std::string& field, std::int32_t count) {
  return fitted(field, kField) + fitted(number(count), kLength - kField);
}

// The leading characters of `field`, as many as `wanted` has but at most
// all of them, compared with `wanted`.
bool begins_with(const std::string& field, const std::string& wanted) {
  return field.substr(0, wanted.size()) == wanted;
}

// Plain char may be signed, which would put byte 0x94 before "a"; as unsigned it is 148 and comes
// after "z" at 122.
bool greater_unsigned(const std::string& a, const std::string& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x > y;
  }
  return a.size() > b.size();
}

// Looks `code` up from record 1 on; the record number, or 0.
std::int32_t look_up(RecordFile& census, const std::string& code) {
  // The blank keeps "qrt" from matching a field that begins "qrtx".
  const std::string wanted = code + " ";
  for (std::int32_t r = 1;; ++r) {
    const std::string record = census.read_record(r);
    if (census.at_end()) return 0;
    if (begins_with(record.substr(0, kField), wanted)) return r;
  }
}

}  // namespace

std::int32_t literal_census(RecordFile& list, RecordFile& census, CensusProgress& progress) {
  std::int32_t d = 0;
  std::int32_t e = 0;
  for (std::int32_t n = 24;; ++n) {
    const std::string record = list.read_record(n);
    if (list.at_end()) break;
    const std::size_t at = record.find('@');
    if (at == std::string::npos) continue;
    const std::size_t point = record.find('.', at + 1);
    // Searched from behind the "@", so a period in the person's own name does not count.
    if (point == std::string::npos) continue;
    const std::string code = lowered(record.substr(at + 1, point - at - 1));
    if (const std::int32_t found = look_up(census, code); found != 0) {
      const std::string old = census.read_record(found);
      const auto count = static_cast<std::int32_t>(std::strtol(old.c_str() + kField, nullptr, 10));
      census.write_record(found, census_record(old.substr(0, kField), count + 1));
      ++e;
      continue;
    }
    const std::string before = list.read_record(n - 1);
    const std::size_t comma = before.find(',');
    // Without a comma the record counts neither as a department nor as an employee; a later
    // address with the same code may still open the department.
    if (comma == std::string::npos) continue;
    // Skips the comma and the byte after it; a comma in the last two bytes gives an empty name.
    const std::string name = comma + 2 < before.size() ? before.substr(comma + 2) : "";
    const std::string field = fitted(code + " - " + name, kField);
    census.write_record(d + 1, census_record(field, 1));
    ++d;
    ++e;
    progress.new_department(n, d, field);
  }
  // 42 bytes and the 18 of "TOTAL Employees = " make 60, so the employee count starts where a
  // department's count does.
  const std::string totals = fitted(
                                 "\xFF"
                                 "TOTAL DEPARTMENTS =" +
                                     number(d),
                                 42) +
                             "TOTAL Employees = ";
  census.write_record(d + 1, census_record(totals, e));
  literal_sort(census, d, progress);
  return d;
}

// Ten departments give gaps of 7, 5, 3, 2 and 1. Each pass reports k and m as the pass before left
// them: 0 0 at first, then 4 10.
void literal_sort(RecordFile& census, std::int32_t departments, CensusProgress& progress) {
  std::int32_t gap = departments;
  std::int32_t k = 0;
  std::int32_t m = 0;
  std::int32_t exchanges = 0;
  do {
    exchanges = 0;
    gap = gap * 10 / 13;
    if (gap < 1) gap = 1;
    progress.sort_pass(k, m);
    for (k = 1; k <= departments - gap; ++k) {
      m = k + gap;
      const std::string held = census.read_record(k + gap);
      const std::string record = census.read_record(k);
      // Strictly greater: exchanging equal fields would keep the last gap from ever ending.
      if (greater_unsigned(record.substr(0, kField), held.substr(0, kField))) {
        census.write_record(k + gap, record);
        census.write_record(k, held);
        ++exchanges;
      }
    }
  } while (!(gap == 1 && exchanges == 0));
}

std::string literal_report(RecordFile& census) {
  std::string report;
  for (std::int32_t r = 1;; ++r) {
    const std::string record = census.read_record(r);
    if (census.at_end()) break;
    std::string count = record.substr(kField);
    while (!count.empty() && count.back() == ' ') count.pop_back();
    report += record.substr(0, kField) + count + "\r\n";
  }
  return report;
}

}  // namespace kyn::testing
