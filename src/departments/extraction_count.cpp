// The number is never turned into a floating-point value: its digits and
// the place of its decimal point are enough to tell its whole-number part
// for counts up to 20, and an exponent of any size cannot overflow.
#include "departments/extraction_count.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace kyn {
namespace {

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Far beyond any count; keeps the place of the point inside 64 bits.
constexpr std::int64_t kExponentLimit = 1'000'000;

}  // namespace

CountAnswer judge_count_answer(std::string_view answer) {
  if (answer.empty()) return {CountVerdict::kAccepted, 1};
  if (answer[0] < '1' || answer[0] > '9') return {};

  // The digits of the number, and how many of them stand before its point.
  std::string digits;
  std::size_t i = 0;
  while (i < answer.size() && is_digit(answer[i])) digits += answer[i++];
  std::int64_t point = static_cast<std::int64_t>(digits.size());
  if (i < answer.size() && answer[i] == '.') {
    for (++i; i < answer.size() && is_digit(answer[i]); ++i) digits += answer[i];
  }
  if (i < answer.size() && (answer[i] == 'e' || answer[i] == 'E')) {
    std::size_t j = i + 1;
    const bool negative = j < answer.size() && answer[j] == '-';
    if (j < answer.size() && (answer[j] == '-' || answer[j] == '+')) ++j;
    std::int64_t exponent = 0;
    for (; j < answer.size() && is_digit(answer[j]); ++j)
      exponent = std::min(exponent * 10 + (answer[j] - '0'), kExponentLimit);
    point += negative ? -exponent : exponent;  // no digits after "e": an exponent of 0
  }

  // The first digit is not 0, so a whole-number part of three digits or
  // more is 100 or more.
  if (point > 2) return {CountVerdict::kTooMany, 0};
  int count = 0;
  for (std::int64_t k = 0; k < point; ++k)
    count = count * 10 + (k < static_cast<std::int64_t>(digits.size()) ? digits[k] - '0' : 0);
  if (count > kMostDepartmentCodes) return {CountVerdict::kTooMany, 0};
  return {CountVerdict::kAccepted, std::max(count, 1)};
}

}  // namespace kyn
