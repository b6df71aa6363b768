/*
 * Checks that a UTF-8 character type is picked from a list of locale names and that the other
 * categories stay as they were. The locale belongs to the whole process, so the fixture starts
 * each test from "C" and restores the earlier one.
 */
#include "console/utf8_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace kyn {
namespace {

class Utf8LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale here";
    std::setlocale(LC_ALL, "C");
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

  static std::string category(int which) { return std::setlocale(which, nullptr); }

  // Set during construction, before SetUp changes anything, and copied because a later setlocale
  // call may overwrite the returned text.
  const std::string saved_ = std::setlocale(LC_ALL, nullptr);
};

TEST_F(Utf8LocaleTest, switches_the_character_type_alone_to_the_first_utf8_locale_there_is) {
  const char* const candidates[] = {"xx_NOWHERE.UTF-8", "C.UTF-8", "C.utf8"};
  ASSERT_FALSE(character_type_is_utf8());
  EXPECT_TRUE(prefer_utf8_character_type(candidates));
  EXPECT_TRUE(character_type_is_utf8());
  EXPECT_EQ(category(LC_CTYPE), "C.UTF-8");
  EXPECT_EQ(category(LC_COLLATE), "C");
  EXPECT_EQ(category(LC_MESSAGES), "C");
  EXPECT_EQ(category(LC_TIME), "C");
}

TEST_F(Utf8LocaleTest, keeps_the_users_character_type_when_no_utf8_locale_is_there) {
  const char* const candidates[] = {"xx_NOWHERE.UTF-8", "yy_NEVER.utf8"};
  EXPECT_FALSE(prefer_utf8_character_type(candidates));
  EXPECT_FALSE(character_type_is_utf8());
  EXPECT_EQ(category(LC_CTYPE), "C");
}

TEST_F(Utf8LocaleTest, leaves_a_utf8_character_type_as_it_is) {
  // The other spelling makes a needless switch visible, as the name would become C.UTF-8.
  std::setlocale(LC_CTYPE, "C.utf8");
  const char* const candidates[] = {"C.UTF-8"};
  EXPECT_TRUE(prefer_utf8_character_type(candidates));
  EXPECT_EQ(category(LC_CTYPE), "C.utf8");
}

}  // namespace
}  // namespace kyn
