// Which fields of a source give an entry's parts, and the person a record
// gives by them. Each part has the fields looked at in turn, the first
// that holds a value giving it; [import] in the settings names one field
// for a part in place of the source kind's own:
//
//   part         LDAP, LDIF               CSV header (any case,     vCard
//                                         blanks, "-", "_" aside)
//   surname      sn, surname              sn, surname, last name,   N.1
//                                         family name
//   given name   givenName                given name, first name    N.2
//   name         cn, displayName          name, display name, full  FN
//                                         name, cn
//   department   ou, departmentNumber,    department, ou, dept      ORG.2
//                department
//   address      mail                     mail, email, e-mail       EMAIL
//                                         address, address
//
// The entry's name is "Surname Given" where there is a surname, else the
// one display name. Of several addresses the first is taken (a vCard's
// preferred one first).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lists/import/source_kind.h"
#include "lists/import/source_record.h"
#include "lists/settings.h"

namespace kyn {

struct FieldMapping {
  std::vector<std::string> surname;
  std::vector<std::string> given_name;
  std::vector<std::string> name;
  std::vector<std::string> department;
  std::vector<std::string> address;
};

FieldMapping field_mapping(SourceKind kind, const Settings& settings);

// Every field the mapping looks at, each once: what a directory is asked
// for.
std::vector<std::string> mapped_fields(const FieldMapping& mapping);

// A CSV header's name as it is matched: A-Z lowered, blanks, "-" and "_"
// left out ("E-mail Address" and "email_address" are one).
std::string csv_field_key(std::string_view header);

// A person as the source gives them: the text in UTF-8, control characters
// and runs of blanks made one blank, a comma in the name too (the entry's
// first comma ends its name).
struct SourcePerson {
  std::string name;
  std::string department;  // empty where the source gives none
  std::string address;
};

struct MappedRecord {
  bool is_person = false;  // not: an organizational unit, an empty row
  SourcePerson person;     // as far as the record gives it
  // Why the person is left out, for a message ("no address"); empty when
  // the person is whole.
  std::string left_out;
};

MappedRecord map_record(const SourceRecord& record, const FieldMapping& mapping);

}  // namespace kyn
