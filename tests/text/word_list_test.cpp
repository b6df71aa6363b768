// Words listed as a sentence lists them.
#include "text/word_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kyn {
namespace {

TEST(WordList, commas_between_and_the_joint_before_the_last) {
  using Words = std::vector<std::string_view>;
  // An empty list gives an empty string and one word stands alone, so the joint first appears with
  // two words.
  EXPECT_EQ(listed(Words{}), "");
  EXPECT_EQ(listed(Words{"a"}), "a");
  EXPECT_EQ(listed(Words{"a", "b"}), "a or b");
  EXPECT_EQ(listed(Words{"a", "b", "c"}), "a, b or c");
  // Here the second argument replaces "or".
  EXPECT_EQ(listed(std::vector<std::string>{"[x]", "[y]", "[z]"}, "and"), "[x], [y] and [z]");
}

}  // namespace
}  // namespace kyn
