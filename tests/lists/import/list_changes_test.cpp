// Who an import adds, removes and changes.
#include "lists/import/list_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyn::testing {
namespace {

// Compares two short lists in which each person meets a different fate, and checks the result
// twice: as four counts, and as the lines change_line makes of the changes, where the unchanged
// person has none.
TEST(ListChanges, a_person_is_known_again_by_the_address_else_by_the_name) {
  const std::vector<ListPerson> today = {
      {"Berg Bo", "Bot", "bo@bx.example", "bx"},
      {"Ek Eva", "Bot", "EVA@bx.example", "bx"},
      {"Lind Per", "Arkiv", "per@old.example", "old"},
      {"Gone Gus", "X", "gus@x.example", "x"},
  };
  const std::vector<ListPerson> imported = {
      {"Berg Bo", "Bot", "bo@bx.example", "bx"},        // the same
      {"Ek-Ny Eva", "Zoo", "eva@bx.example", "bx"},     // renamed, moved
      {"Lind Per", "Arkiv", "per@new.example", "new"},  // a new address
      {"New Nils", "Bot", "nils@bx.example", "bx"},     // added
  };
  const ListChanges changes = compare_lists(today, imported);
  EXPECT_EQ(changes.unchanged, 1);
  // The second person is matched by an address that differs only in its capitals, the third by
  // name, since the address is new.
  EXPECT_EQ(changes.changed, 2);
  EXPECT_EQ(changes.added, 1);
  EXPECT_EQ(changes.removed, 1);
  std::vector<std::string> shown;
  for (const ListChange& change : changes.changes) shown.push_back(change_line(change));
  // Changed and added people come in the import's order, the removed one last. The capitals alone
  // count as a changed address, while the third person's new code gets no mention.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "~ Ek-Ny Eva, Zoo <eva@bx.example>: name was Ek Eva; department was Bot; "
                       "address was EVA@bx.example",
                       "~ Lind Per, Arkiv <per@new.example>: address was per@old.example",
                       "+ New Nils, Bot <nils@bx.example>",
                       "- Gone Gus, X <gus@x.example>",
                   }));
}

}  // namespace
}  // namespace kyn::testing
