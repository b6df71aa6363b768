// The census file's records and the report made from them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lists/census/census_count.h"

namespace kyn {

inline constexpr std::size_t kCountFieldLength = 20;

// The census file: the department records, then the totals record.
std::string census_file_bytes(const CensusTable& table);

// The report "KYN-DEPT.ALL" of the census file `records` (whole 80-byte
// records): one CR LF line per record, the 60-byte field as stored and the
// count field without its trailing blanks.
std::string census_report(std::string_view records);

}  // namespace kyn
