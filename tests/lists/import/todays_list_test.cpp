// What the import takes over from today's list: its heading and closing
// lines byte for byte, its encoding and line ends, its people.
#include "lists/import/todays_list.h"

#include <gtest/gtest.h>

#include <string>

namespace kyn::testing {
namespace {

// Builds texts from numbered lines and checks how todays_list_of divides them into heading, people
// and closing lines. The first test puts a heading, a body and a closing part together and expects
// the outer two back unchanged; the second gives texts whose first 23 lines cannot be a heading
// and expects the reason in no_heading.
std::string lines(int count, const std::string& text, const std::string& end) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text + std::to_string(i + 1) + end;
  return out;
}

TEST(TodaysList, keeps_the_heading_and_closing_lines_byte_for_byte) {
  const std::string heading = "\xEF\xBB\xBF" + lines(23, "  Kop\xC3\xA4 ", "\n");
  const std::string body =
      "Berg Bo, Mark, vatten\n   bo@bx.example  \nNo address line, X\nEk Eva\n   eva@bx.example\n";
  const std::string closing = "\n  The end\n\x1A";
  const TodaysList list = todays_list_of(heading + body + closing);
  EXPECT_TRUE(list.utf8);
  EXPECT_EQ(list.line_end, "\n");
  ASSERT_TRUE(list.heading);
  EXPECT_EQ(*list.heading, heading);
  // The closing part begins right after the last address line, so its blank line and its Ctrl-Z
  // belong to it.
  EXPECT_EQ(list.closing, closing);
  // The entry without an address line makes no person.
  ASSERT_EQ(list.people.size(), 2u);
  EXPECT_EQ(list.people[0].entry_line(), "Berg Bo, Mark, vatten");
  EXPECT_EQ(list.people[0].address, "bo@bx.example");
  // An entry without a comma is all name; entry_line adds the comma.
  EXPECT_EQ(list.people[1].entry_line(), "Ek Eva,");
}

TEST(TodaysList, a_list_whose_first_23_lines_are_no_heading_has_none) {
  const TodaysList short_list = todays_list_of(lines(10, "line ", "\r\n"));
  EXPECT_FALSE(short_list.heading);
  EXPECT_EQ(short_list.no_heading, "it has fewer than 23 lines");
  EXPECT_EQ(short_list.closing, "") << "a text without a heading or an address keeps nothing";
  const TodaysList entries_at_once =
      todays_list_of("Berg Bo, Bot\r\n   bo@bx.example\r\n" + lines(30, "x", "\r\n"));
  EXPECT_FALSE(entries_at_once.heading);
  EXPECT_EQ(entries_at_once.no_heading, "its lines 1-23 hold addresses");
  EXPECT_FALSE(entries_at_once.utf8);
  EXPECT_EQ(entries_at_once.line_end, "\r\n");
}

}  // namespace
}  // namespace kyn::testing
