// Whom to ask for the list and the program: seven lines, the missing-list
// screen showing them all and the list-too-small screen the first six (all
// but the e-mail address). The settings file may name another contact.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kyn {

// Each line in code page 437, as the screens draw it.
struct Contact {
  std::string name;
  std::string unit;
  std::string department;
  std::string institution;
  std::string postal_address;
  std::string country;
  std::string email;
};

// A line of the contact: the key the settings file gives it, and where
// it is kept.
struct ContactField {
  std::string_view key;
  std::string Contact::*line;
};

// In the order the screens show them.
inline constexpr std::array<ContactField, 7> kContactFields = {{
    {"name", &Contact::name},
    {"unit", &Contact::unit},
    {"department", &Contact::department},
    {"institution", &Contact::institution},
    {"postal_address", &Contact::postal_address},
    {"country", &Contact::country},
    {"email", &Contact::email},
}};

// The lines the list-too-small screen shows: all but the e-mail address.
inline constexpr std::size_t kPostalContactLines = kContactFields.size() - 1;

// The contact's lines in the order of kContactFields.
std::array<std::string_view, kContactFields.size()> contact_lines(const Contact& contact);

// The contact the program names when nothing says otherwise.
const Contact& built_in_contact();

}  // namespace kyn
