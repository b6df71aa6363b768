// The counting, sorting and records of the department census, without the
// screen. The census file "KYN-DEPT.@" holds 80-byte records of two fields:
// bytes 1-60 the department (code, " - ", name; cut at 60, filled with
// blanks), bytes 61-80 the count (" 27", filled with blanks). Records 1 to D
// are the departments in ascending order of their department field; record
// D + 1 is the totals record.
//
// The files come out byte for byte as counting into the census file record
// by record and comb-sorting it in place would make them; the work is done
// in memory with an index, so a list of a million records takes a moment
// instead of billions of record reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/census/census_departments.h"
#include "records/record_file.h"

namespace kyn {

inline constexpr std::size_t kCountFieldLength = 20;

// What the census shows while it works.
class CensusProgress {
 public:
  virtual ~CensusProgress() = default;
  // A department record was added: found at list record `list_record`, it
  // is census record `census_record`, with this 60-byte department field.
  virtual void new_department(std::int32_t list_record, std::int32_t census_record,
                              std::string_view department_field) = 0;
  // A sort pass begins; k and m are the compared positions as the previous
  // pass left them (0 and 0 before the first pass).
  virtual void sort_pass(std::int32_t k, std::int32_t m) = 0;
};

// For a census nobody watches.
class QuietCensusProgress final : public CensusProgress {
 public:
  void new_department(std::int32_t, std::int32_t, std::string_view) override {}
  void sort_pass(std::int32_t, std::int32_t) override {}
};

struct CensusTable {
  CensusDepartments departments;  // records 1 to D, in this order
  std::int32_t employees = 0;     // E: the addresses counted
};

// Counts the addresses of every department code of `list`, records 24 on,
// departments in the order they were first met.
CensusTable count_departments(const RecordFile& list, CensusProgress& progress);

// The comb sort of the departments by their fields, pass by pass.
void sort_departments(CensusTable& table, CensusProgress& progress);

// The census file: the department records, then the totals record.
std::string census_file_bytes(const CensusTable& table);

// The report "KYN-DEPT.ALL" of the census file `records` (whole 80-byte
// records): one CR LF line per record, the 60-byte field as stored and the
// count field without its trailing blanks.
std::string census_report(std::string_view records);

}  // namespace kyn
