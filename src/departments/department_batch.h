// The extraction and the census as commands for scripts and scheduled
// jobs: the same passes and the same files, byte for byte, as the screens
// write for the same codes, without a screen or a key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/department_table.h"

namespace kyn {

// The extraction for `codes` (already lower-cased, in the order given):
// writes "KYN-DEPT.CC", "KYN-DEPT.LST" and "KYN-DEPT.RND"; returns the hits.
std::int32_t extract_departments(const std::vector<std::string>& codes);

// The addresses of the last extraction, as "KYN-DEPT.CC" holds them, joined
// by ", " on one line.
std::string address_line();

struct CensusTotals {
  std::int32_t departments = 0;  // D
  std::int32_t employees = 0;    // E
};

// A new count of the list into "KYN-DEPT.@" and its report "KYN-DEPT.ALL".
CensusTotals take_census();

// The lines of "KYN-DEPT.ALL" as it stands, without their line ends.
std::vector<std::string> census_report_lines();

}  // namespace kyn
