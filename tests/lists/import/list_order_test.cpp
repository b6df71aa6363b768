// The order of the entries: the letter jump's letters in turn, and the
// organisation's language within one.
#include "lists/import/list_order.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kyn::testing {
namespace {

std::vector<std::string> ordered(const std::vector<std::string>& names, const char* locale) {
  std::vector<ListPerson> people;
  for (const std::string& name : names) people.push_back({name, "D", "a@b.c", "b"});
  put_in_list_order(people, Collation(locale));
  std::vector<std::string> order;
  for (const ListPerson& person : people) order.push_back(person.name);
  return order;
}

TEST(ListOrder, by_the_letter_jumps_letters_then_the_languages_order_within_one) {
  // A small a-z goes with its capital; Å, ä, Ä and Ö after Z as Swedish
  // orders them, the small ä apart from Ä (the jump finds each alone);
  // what no letter jump reaches comes last. Within A: a blank before any
  // letter, and Swedish order (w after v, é with e).
  EXPECT_EQ(
      ordered({"\u00d6st Bo", "\u00c4ng Ulf", "\u00e4ngdal Rut", "\u00c5s Eva", "Zetter Al",
               "Bergman Bo", "Berg Anna", "abel Ida", "Abel Ida", "Ahl\u00e9n X", "Ahlen X", "1-an",
               "Wall Y", "Vall Z"},
              "sv"),
      (std::vector<std::string>{"abel Ida", "Abel Ida", "Ahlen X", "Ahl\u00e9n X", "Berg Anna",
                                "Bergman Bo", "Vall Z", "Wall Y", "Zetter Al", "\u00c5s Eva",
                                "\u00e4ngdal Rut", "\u00c4ng Ulf", "\u00d6st Bo", "1-an"}));
  // German puts Ö's initial after Ä's too, each after Z, and orders ö
  // with o within a letter.
  EXPECT_EQ(ordered({"Mueller", "M\u00fcller", "Muster", "\u00d6hm", "\u00c4hm"}, "de"),
            (std::vector<std::string>{"Mueller", "M\u00fcller", "Muster", "\u00c4hm", "\u00d6hm"}));
}

TEST(ListOrder, a_language_icu_does_not_know_is_refused) {
  EXPECT_THROW(Collation("xx"), std::runtime_error);
  EXPECT_NO_THROW(Collation("de@collation=phonebook"));
  EXPECT_NO_THROW(Collation("en"));
}

}  // namespace
}  // namespace kyn::testing
