// The order of the entries of an imported list: by the entry line's first
// letter as the browser's letter jump goes to it (A to Z, a small a-z
// with its capital, then the national letters that jump, in the order of
// the organisation's language, then every other first character), and
// within one letter by a real collation of that language (ICU's): the
// entry line, then the address.
#pragma once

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

void put_in_list_order(std::vector<ListPerson>& people, const Collation& collation);

}  // namespace kyn
