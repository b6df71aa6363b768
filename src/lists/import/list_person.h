// A person as the list holds them: the entry line "Name, Department" and
// the address line below it, made from what a source gives so that the
// list checks clean (lists/list_check.h): every character one code page
// 437 has a glyph for, no line longer than 80 characters, an address with
// a department code and no blank, nothing that would make the entry line
// an address line.
#pragma once

#include <string>
#include <string_view>

#include "lists/department_table.h"
#include "lists/import/field_mapping.h"

namespace kyn {

struct ListPerson {
  std::string name;        // UTF-8, as the entry line holds it
  std::string department;  // the rest of the entry line after ", "
  std::string address;     // as the address line holds it, without its indent
  std::string code;        // the department code of the address, A-Z lowered

  std::string entry_line() const {
    return department.empty() ? name + "," : name + ", " + department;
  }
};

// The characters code page 437 lacks given the nearest it has: a letter
// without its accent ("ł" as "l", "ő" as "o"), by ICU's transliteration
// to Latin letters; "?" where there is none.
class GlyphFitting {
 public:
  GlyphFitting();
  ~GlyphFitting();
  GlyphFitting(const GlyphFitting&) = delete;
  GlyphFitting& operator=(const GlyphFitting&) = delete;

  std::string fitted(std::string_view utf8) const;

 private:
  struct Transliteration;
  Transliteration* transliteration_;
};

// Either the person or why they are left out ("an address with a blank in
// it"). `cut` tells of an entry line cut to 80 characters.
struct ListPersonMade {
  ListPerson person;
  std::string left_out;
  bool cut = false;
};

// The department the source gives, else the table's name for the code of
// the address.
ListPersonMade make_list_person(SourcePerson source, const DepartmentTable& table,
                                const GlyphFitting& glyphs);

// Whether code page 437 has a glyph, no control character's, for every
// character of `utf8`.
bool fits_code_page(std::string_view utf8);

}  // namespace kyn
