// The organisation's own departments and contact, from the settings file
// "kyn-list.toml" beside the list (its name matched as every name is):
//
//   [contact]      # the seven lines of the contact, each a string
//   name = "The list keeper"
//   ...
//   [departments]  # replaces the built-in table whole: code = name
//   qrt = "Hjortronlära"
//   [ldap]         # where the LDIF of the extraction puts its entries
//   base = "dc=kyn,dc=example"
//
// Any table may be left out; a contact line left out is empty. Text is
// UTF-8, kept in code page 437 (a character the code page lacks becomes
// "?"). Without the file the built-in table and contact are in force. A
// file that breaks a rule stops the program before it draws or writes
// anything, so a mistake in it is never half taken up.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "lists/contact.h"
#include "lists/department_table.h"

namespace kyn {

inline constexpr const char* kSettingsFileName = "kyn-list.toml";

inline constexpr const char* kBuiltInLdapBase = "dc=kyn,dc=example";

// What each member is made with is its default, the one the program uses
// when the file leaves it out; the keys of the file and where each goes are
// the rows of kSettingRows in settings.cpp.
struct Settings {
  DepartmentTable departments = built_in_departments();
  Contact contact = built_in_contact();
  std::string ldap_base = kBuiltInLdapBase;  // UTF-8, as LDIF writes it
};

// A settings file that cannot be used: what() reads
// "kyn-list.toml:3:1: what is wrong", naming the line and column.
class SettingsFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings in force in the working directory. Throws SettingsFault, or
// std::system_error naming the file when it is there but cannot be read.
Settings load_settings();

// The settings the text of a settings file gives; `file_name` is the name a
// fault gives the file.
Settings parse_settings(std::string_view text, std::string_view file_name);

}  // namespace kyn
