/*
 * Supplies a contact's lines as views in display order, and a default contact built on first use
 * and kept until the program ends.
 */
#include "lists/contact.h"

namespace kyn {

// The views point into `contact`, which must outlive them unchanged.
std::array<std::string_view, kContactFields.size()> contact_lines(const Contact& contact) {
  std::array<std::string_view, kContactFields.size()> lines;
  for (std::size_t i = 0; i < kContactFields.size(); ++i)
    lines[i] = contact.*kContactFields[i].line;
  return lines;
}

const Contact& built_in_contact() {
  static const Contact contact{
      "Directory keeper",
      "Staff Information Unit",
      "Department of Administration",
      "KYN",
      "P.O. Box 100, 00100 Example City",
      "Exampleland",
      "staff.directory@adm.kyn.example",
  };
  return contact;
}

}  // namespace kyn
