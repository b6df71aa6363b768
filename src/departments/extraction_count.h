// The answer to the extraction's count question, "Enter number of above
// type strings you will extract (1-20)", as the dialogue judges it: empty
// gives 1; an answer that does not begin with a digit 1-9 is refused; else
// the count is the whole-number part of the decimal number the answer
// begins with, as BASIC's VAL reads it ("12abc" 12, "2.9" 2, "1e1" 10), a
// count of 0 turning into 1 and one above 20 being too many.
#pragma once

#include <string_view>

#include "lists/department_code.h"

namespace kyn {

enum class CountVerdict {
  kAccepted,  // `count` is 1-20
  kRefused,   // the tone, and the question again
  kTooMany,   // the tone, "No more than 20 strings please", the question again
};

struct CountAnswer {
  CountVerdict verdict = CountVerdict::kRefused;
  int count = 0;  // 1-20 when accepted, else 0

  friend bool operator==(const CountAnswer&, const CountAnswer&) = default;
};

CountAnswer judge_count_answer(std::string_view answer);

}  // namespace kyn
