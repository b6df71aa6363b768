// The organisation's own departments and contact, and where its list is,
// from the settings file in force (lists/settings_file.h):
//
//   [contact]      # the seven lines of the contact, each a string
//   name = "The list keeper"
//   ...
//   [departments]  # replaces the built-in table whole: code = name
//   qrt = "Hjortronlära"
//   [ldap]         # where the LDIF of the extraction puts its entries
//   base = "dc=kyn,dc=example"
//   [list]         # the directory of E-MAIL.KYN and its KYN-LIST.RND
//   directory = "/srv/kyn"
//
// Any table may be left out; a contact line left out is empty. Text is
// UTF-8, kept in code page 437 for the screens (a character the code page
// lacks becomes "?" there), and a department's name also as the file
// wrote it, for what the program prints in UTF-8. A department code holds
// only characters of code page 437, so that two codes never meet as "?".
// A relative list directory is taken from the settings file's own
// directory. Without the file the built-in table and contact are in force
// and the list is in the working directory. A file that breaks a rule
// stops the program before it draws or writes anything, so a mistake in
// it is never half taken up.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lists/contact.h"
#include "lists/department_table.h"
#include "lists/settings_file.h"
#include "text/cp437.h"

namespace kyn {

inline constexpr const char* kBuiltInLdapBase = "dc=kyn,dc=example";

// What each member is made with is its default, the one the program uses
// when the file leaves it out; the keys of the file and where each goes are
// the rows of kSettingRows in settings.cpp.
struct Settings {
  DepartmentTable departments = built_in_departments();
  Contact contact = built_in_contact();
  std::string ldap_base = kBuiltInLdapBase;  // UTF-8, as LDIF writes it
  // Where E-MAIL.KYN and its KYN-LIST.RND are; empty: the working
  // directory. Result files are written in the working directory anyway.
  std::filesystem::path list_directory;
  // The settings file these came from; empty: the built-in values.
  std::filesystem::path source;
  // The contact's institution as the file wrote it (UTF-8), which the
  // formats name as the organisation.
  std::string organisation = cp437::to_utf8(built_in_contact().institution);
};

// A settings file that cannot be used: what() reads
// "kyn-list.toml:3:1: what is wrong", naming the file in force (with its
// directory when it is not the working directory's), the line and column.
class SettingsFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings of the first file of `places` that is there. Throws
// SettingsFault, or std::system_error naming the file when it is there but
// cannot be read.
Settings load_settings(const std::vector<std::filesystem::path>& places = settings_file_places());

// The settings the text of a settings file gives; `file_name` is the name a
// fault gives the file.
Settings parse_settings(std::string_view text, std::string_view file_name);

}  // namespace kyn
