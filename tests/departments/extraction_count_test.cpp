// The count answers of the extraction dialogue as BASIC's VAL would read
// them, the refusals and the limit of 20.
#include "departments/extraction_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyn {
namespace {

struct Case {
  std::string answer;
  CountAnswer expected;
};

constexpr CountAnswer accepted(int count) {
  return {CountVerdict::kAccepted, count};
}
constexpr CountAnswer kRefused{CountVerdict::kRefused, 0};
constexpr CountAnswer kTooMany{CountVerdict::kTooMany, 0};

TEST(ExtractionCountTest, answers_as_the_dialogue_judges_them) {
  const std::vector<Case> cases = {
      {"", accepted(1)},
      // The first character must be a digit 1-9.
      {"0", kRefused},
      {"-3", kRefused},
      {"abc", kRefused},
      {"+5", kRefused},
      {".5", kRefused},
      {"05", kRefused},
      // The whole-number part of the number at the start.
      {"1", accepted(1)},
      {"7", accepted(7)},
      {"20", accepted(20)},
      {"12abc", accepted(12)},
      {"2.9", accepted(2)},
      {"19.99", accepted(19)},
      {"20.5", accepted(20)},
      {"1.5.3", accepted(1)},
      {"3 4", accepted(3)},
      {"1e1", accepted(10)},
      {"1E1", accepted(10)},
      {"2e+1", accepted(20)},
      {"1.99e1", accepted(19)},
      {"2000e-2", accepted(20)},
      {"1e", accepted(1)},
      {"1e+", accepted(1)},
      {"4ex", accepted(4)},
      // A count that works out as 0 becomes 1.
      {"1e-1", accepted(1)},
      {"9e-99999999999999999999", accepted(1)},
      // Above 20.
      {"21", kTooMany},
      {"20.9e1", kTooMany},
      {"3e1", kTooMany},
      {"100", kTooMany},
      {"99999999999999999999999999", kTooMany},
      {"1e99999999999999999999", kTooMany},
      {"1e2147483648", kTooMany},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\"");
    const CountAnswer got = judge_count_answer(c.answer);
    EXPECT_EQ(got.verdict, c.expected.verdict);
    EXPECT_EQ(got.count, c.expected.count);
  }
}

TEST(ExtractionCountTest, an_answer_of_the_longest_line_does_not_overflow) {
  EXPECT_EQ(judge_count_answer(std::string(255, '9')).verdict, CountVerdict::kTooMany);
  EXPECT_EQ(judge_count_answer("1e-" + std::string(252, '9')), accepted(1));
  EXPECT_EQ(judge_count_answer("2." + std::string(253, '9')), accepted(2));
}

}  // namespace
}  // namespace kyn
