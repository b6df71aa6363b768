// What an import changes in the list, person by person: who is added, who
// is removed, and whose name, department or address changes. A person is
// known again by their address (letter case A-Z aside), else, where the
// address changed, by their name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lists/import/list_person.h"

namespace kyn {

// A change names its person in the lists compared, which outlive it.
struct ListChange {
  enum class Kind { kAdded, kRemoved, kChanged };
  Kind kind = Kind::kAdded;
  const ListPerson* person = nullptr;  // as the new list has them; the removed as today's
  std::string before;                  // for a change: what changed and what it was, for the user
};

struct ListChanges {
  std::vector<ListChange> changes;  // added and changed in the new list's order, then removed
  std::int64_t added = 0;
  std::int64_t removed = 0;
  std::int64_t changed = 0;
  std::int64_t unchanged = 0;
};

ListChanges compare_lists(const std::vector<ListPerson>& today,
                          const std::vector<ListPerson>& imported);

// "+ Name, Department <address>", "- ...", "~ ...: department was ...":
// the line of a change, in UTF-8.
std::string change_line(const ListChange& change);

}  // namespace kyn
