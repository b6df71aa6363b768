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
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lists/contact.h"
#include "lists/department_table.h"
#include "lists/settings_file.h"

namespace kyn {

// The keys of the file, where each goes and what each is when the file
// leaves it out are the rows of setting_rows() below: a Settings is made
// with each row's built-in value.
struct Settings {
  Settings();

  DepartmentTable departments;
  Contact contact;
  std::string ldap_base;  // UTF-8, as LDIF writes it
  // Where E-MAIL.KYN and its KYN-LIST.RND are; empty: the working
  // directory. Result files are written in the working directory anyway.
  std::filesystem::path list_directory;
  // The contact's institution as the file wrote it (UTF-8), which the
  // formats name as the organisation.
  std::string organisation;
  // The settings file these came from; empty: the built-in values.
  std::filesystem::path source;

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
  std::string import_locale;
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

// The SASL mechanisms an import may bind with.
bool is_sasl_mechanism(const std::string& text);
// A locale's name as ICU takes one: "sv", "de-CH", "de@collation=phonebook".
bool is_locale_name(const std::string& text);

// A line of a table that another row takes whole (the contact's
// institution), kept a second time as the file wrote it, in UTF-8: what
// the file leaves out of that table is empty here too.
struct AsWritten {
  std::string Settings::*member;
};

// Where a setting goes in Settings; its type says how it is read:
//   Contact          a table of the contact's lines (kContactFields); a
//                    line left out is empty
//   DepartmentTable  a table of code = name, replacing the built-in one whole
//   std::string      one line of UTF-8 text, not empty
//   path             the same, a name of the file system as it is written
//                    (not turned into code page 437), holding no NUL
//   AsWritten        a line of a table read whole, as the file wrote it
//   bool             true or false (its built-in value "true" or "false")
// A path, wherever it stands, is taken from the settings file's own
// directory when it is relative.
using SettingPlace =
    std::variant<Contact Settings::*, DepartmentTable Settings::*, std::string Settings::*,
                 std::filesystem::path Settings::*, AsWritten, bool Settings::*>;

// What is done with each kind of place, one function each, as the one
// visitor std::visit(Overloaded{...}, row.place) takes.
template <typename... Each>
struct Overloaded : Each... {
  using Each::operator()...;
};
template <typename... Each>
Overloaded(Each...) -> Overloaded<Each...>;  // clang deduces none for an aggregate

// One setting of the file: how it is read and checked, what it is when the
// file leaves it out, how the settings file written for the package shows
// it (lists/settings_writer.h), and what the README and the manual say of
// it (tools/docs).
struct SettingRow {
  std::string_view table;  // the [table] of the file it is in
  std::string_view key;    // its key in that table; "" for the table whole
  std::string_view what;   // what a message calls its value
  SettingPlace place;
  // For a line: whether a text is one, and what one is, for a message.
  bool (*holds)(const std::string&) = nullptr;
  std::string_view form = {};
  // For a line, its value when the file leaves it out (none: empty). A
  // table's is its type's: built_in_contact(), built_in_departments().
  std::string_view built_in = {};
  // The written file's comment on it, lines of prose ("\n" between).
  std::string_view note = {};
  // For a line with no built-in value: one the written file shows, as a
  // comment, and that the file may hold.
  std::string_view example = {};
  // What it holds, and what it is when left out where `built_in` does not
  // say, for the README's and the manual's table of settings (plain text,
  // `code` in backquotes).
  std::string_view doc = {};
  std::string_view left_out = {};
};

// Every setting, one row each, in the order of the written file.
std::span<const SettingRow> setting_rows();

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
