// The order of the entries of an imported list: by the entry line's first
// letter as the browser's letter jump goes to it (A to Z, a small a-z
// with its capital, then the national letters that jump, in the order of
// the organisation's language, then every other first character), and
// within one letter by a real collation of that language (ICU's) of the
// entry line.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lists/import/list_person.h"

namespace kyn {

class Collation {
 public:
  // Throws std::runtime_error naming the locale when ICU knows no such
  // language.
  explicit Collation(const std::string& locale);
  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  // The bytes whose order is the collation's order of `utf8`.
  std::string sort_key(std::string_view utf8) const;

 private:
  struct Collator;
  std::unique_ptr<Collator> collator_;
};

// The people of a list put in order as they arrive: each one's place
// (the rank of its letter, the sort key of its entry line) is worked out
// as it is added, while the source is still being read.
class ListOrder {
 public:
  explicit ListOrder(const Collation& collation);

  void add(ListPerson person);
  void clear() { placed_.clear(); }
  std::size_t size() const { return placed_.size(); }
  // The people in the list's order, ties of whole entry lines in the byte
  // order of their addresses; none are left.
  std::vector<ListPerson> take_in_order();

 private:
  struct Placed {
    int rank = 0;
    std::string key;
    ListPerson person;
  };

  const Collation& collation_;
  std::array<int, 256> rank_{};  // by the entry line's first byte in code page 437
  std::vector<Placed> placed_;
};

void put_in_list_order(std::vector<ListPerson>& people, const Collation& collation);

}  // namespace kyn
