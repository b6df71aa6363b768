// What the rounds need to know of a generated list, read from its text:
// the texts they search for and where those stand, and the department
// codes they extract, with the number of addresses of each.
#pragma once

#include <cstdint>
#include <string>

#include "bench_lists.h"

namespace kyn::bench {

struct DepartmentCode {
  std::string code;
  std::int32_t addresses = 0;
};

struct ListFacts {
  std::int32_t line_count = 0;
  // A text no line holds, in any case.
  std::string text_found_nowhere;
  // The last address of the list, in capitals, and the first line after
  // the first page (line 23) that holds it in any case.
  std::string last_address_in_capitals;
  std::int32_t last_address_found_at = 0;
  // The largest, a middle and the smallest department.
  DepartmentCode largest, middle, smallest;
  // "@" + the middle department's code + ".", and its first two lines after
  // the first page: where a search for it from the first page lands, then
  // the search repeated from there.
  std::string repeated_text;
  std::int32_t repeated_first = 0;
  std::int32_t repeated_second = 0;
};

ListFacts facts_of(const BenchList& list);

}  // namespace kyn::bench
