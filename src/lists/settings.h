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
//   [import]       # where kyn-list --import takes the list from, and how
//   source = "ldaps://ldap.kyn.example/ou=staff,dc=kyn,dc=example??sub"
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
// The built-in organisation is Swedish.
inline constexpr const char* kBuiltInImportLocale = "sv";

// The SASL mechanisms an import may bind with.
bool is_sasl_mechanism(const std::string& text);
// A locale's name as ICU takes one: "sv", "de-CH", "de_DE@collation=phonebook".
bool is_locale_name(const std::string& text);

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

  // [import]: the organisation's own source of the list, read by
  // kyn-list --import (lists/import/). Text is UTF-8.
  std::string import_source;  // empty: the command line names it
  // The source's fields for the entry's parts; empty: the source kind's
  // own (sn, givenName, cn, ou or departmentNumber, mail for LDAP).
  std::string import_surname;
  std::string import_given_name;
  std::string import_name;  // one display name, for an entry without a surname
  std::string import_department;
  std::string import_address;
  // The language whose alphabetical order the entries take within each
  // initial letter (ICU's collation of it).
  std::string import_locale = kBuiltInImportLocale;
  // Whether people whose department code the table does not know are
  // written (and counted by the census) or left out.
  bool import_keeps_unknown_departments = true;
  // How a directory server is reached: a simple bind as bind_dn with the
  // password in password_file (mode 0600), or a SASL mechanism; neither:
  // anonymously. ca_file: the CA the server's certificate is checked
  // against in place of the system's.
  std::string import_bind_dn;
  std::filesystem::path import_password_file;
  std::string import_sasl_mechanism;
  std::filesystem::path import_ca_file;
  bool import_start_tls = false;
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
