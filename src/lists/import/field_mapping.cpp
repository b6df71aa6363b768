/*
 * Turns one record of a source into a name, a department and an address, or into a reason to leave
 * it out. field_mapping starts from the field names set for the source kind and lets the settings
 * replace them part by part; map_record then takes for each part the first value that is not empty
 * after cleaning. Nothing is kept between calls, so one mapping serves a whole import.
 */
#include "lists/import/field_mapping.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "text/ascii_case.h"
#include "text/utf8_text.h"

namespace kyn {
namespace {

FieldMapping kind_mapping(SourceKind kind) {
  switch (kind) {
    case SourceKind::kLdap:
    case SourceKind::kLdif:
      return {{"sn", "surname"},
              {"givenName"},
              {"cn", "displayName"},
              {"ou", "departmentNumber", "department"},
              {"mail"}};
    case SourceKind::kCsv:
      // These names have to be in the form csv_field_key gives: a header "Last Name" arrives as
      // "lastname", and an entry spelled "last name" here would match no column.
      return {{"sn", "surname", "lastname", "familyname"},
              {"givenname", "firstname"},
              {"name", "displayname", "fullname", "cn"},
              {"department", "ou", "dept"},
              {"mail", "email", "emailaddress", "address"}};
    case SourceKind::kVcard:
      return {{"N.1"}, {"N.2"}, {"FN"}, {"ORG.2"}, {"EMAIL"}};
  }
  return {};
}

// A part the settings name a field for takes that field alone.
void take_setting(std::vector<std::string>& part, const std::string& setting, SourceKind kind) {
  // An empty setting leaves the kind's own fields in force. Otherwise the whole list is replaced,
  // with no falling back to it; a CSV name goes through csv_field_key as the headers do, so
  // "E-Mail" finds the column kept as "email".
  if (setting.empty()) return;
  part = {kind == SourceKind::kCsv ? csv_field_key(setting) : setting};
}

// The classes of a directory's people; an entry of other classes only (an
// organizational unit, a group, the base) is none.
bool of_a_person(const SourceRecord& record) {
  const std::span<const std::string> classes = record.values_of("objectClass");
  // Records without an objectClass, such as a plain CSV row, cannot be told apart this way and
  // count as people; holds_any still sifts out the empty ones.
  if (classes.empty()) return true;
  constexpr std::array<std::string_view, 5> kPeople = {"person", "organizationalPerson",
                                                       "inetOrgPerson", "user", "contact"};
  return std::any_of(classes.begin(), classes.end(), [&](const std::string& value) {
    return std::any_of(kPeople.begin(), kPeople.end(), [&](std::string_view person) {
      return equal_ignoring_ascii_case(value, person);
    });
  });
}

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// `value` with each control character a blank, runs of blanks one, none at
// either end; nothing when it is not UTF-8.
std::optional<std::string> cleaned(std::string_view value, bool comma_is_blank) {
  std::string out;
  bool blank = true;  // at the start, a blank is dropped
  while (!value.empty()) {
    char32_t c = 0;
    const std::size_t length = utf8_character(value, c);
    if (length == 0) return std::nullopt;
    const bool as_blank = c == ' ' || is_control(c) || (comma_is_blank && c == ',') || c == 0xA0;
    // Only the first blank of a run is written: with commas as blanks, "Berg, \tAnna" becomes
    // "Berg Anna". A run at the end leaves one blank, which is why a single pop_back is enough
    // below.
    if (as_blank) {
      if (!blank) out += ' ';
      blank = true;
    } else {
      out.append(value.substr(0, length));
      blank = false;
    }
    value.remove_prefix(length);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The first value of the first of `fields` that holds one, cleaned; an
// empty one when there is none, nothing when it is not UTF-8.
std::optional<std::string> first_value(const SourceRecord& record,
                                       const std::vector<std::string>& fields,
                                       bool comma_is_blank = false) {
  for (const std::string& field : fields) {
    for (const std::string& value : record.values_of(field)) {
      std::optional<std::string> text = cleaned(value, comma_is_blank);
      // A value that is not UTF-8 ends the search even where a later field holds good text;
      // map_record then leaves the person out.
      if (!text) return std::nullopt;
      if (!text->empty()) return text;
    }
  }
  return std::string();
}

// Looks at the raw bytes, before any cleaning, so a value of broken UTF-8 counts here and
// map_record can report it, whereas a record of blanks alone is passed over without a notice.
bool holds_any(const SourceRecord& record, const FieldMapping& mapping) {
  for (const auto* part : {&mapping.surname, &mapping.given_name, &mapping.name,
                           &mapping.department, &mapping.address})
    for (const std::string& field : *part)
      for (const std::string& value : record.values_of(field))
        if (value.find_first_not_of(" \t\r\n") != std::string::npos) return true;
  return false;
}

// "mailto:" before an address, as some address books write it.
std::string without_mailto(std::string address) {
  constexpr std::string_view kMailto = "mailto:";
  if (address.size() > kMailto.size() &&
      equal_ignoring_ascii_case(std::string_view(address).substr(0, kMailto.size()), kMailto))
    address.erase(0, kMailto.size());
  return address;
}

}  // namespace

std::string csv_field_key(std::string_view header) {
  std::string key;
  for (const char c : header)
    if (c != ' ' && c != '-' && c != '_' && c != '\t') key += to_ascii_lower(c);
  return key;
}

FieldMapping field_mapping(SourceKind kind, const Settings& settings) {
  FieldMapping mapping = kind_mapping(kind);
  take_setting(mapping.surname, settings.import_surname, kind);
  take_setting(mapping.given_name, settings.import_given_name, kind);
  take_setting(mapping.name, settings.import_name, kind);
  take_setting(mapping.department, settings.import_department, kind);
  take_setting(mapping.address, settings.import_address, kind);
  return mapping;
}

std::vector<std::string> mapped_fields(const FieldMapping& mapping) {
  std::vector<std::string> fields;
  for (const auto* part : {&mapping.surname, &mapping.given_name, &mapping.name,
                           &mapping.department, &mapping.address})
    for (const std::string& field : *part)
      if (std::none_of(fields.begin(), fields.end(), [&](const std::string& known) {
            // Compared without regard to case, the first spelling staying: "sn" for the surname
            // and a setting of "SN" for the name give one field.
            return equal_ignoring_ascii_case(known, field);
          }))
        fields.push_back(field);
  return fields;
}

MappedRecord map_record(const SourceRecord& record, const FieldMapping& mapping) {
  MappedRecord mapped;
  if (!of_a_person(record) || !holds_any(record, mapping)) return mapped;
  mapped.is_person = true;
  const std::optional<std::string> surname = first_value(record, mapping.surname, true);
  const std::optional<std::string> given = first_value(record, mapping.given_name, true);
  const std::optional<std::string> display = first_value(record, mapping.name, true);
  const std::optional<std::string> department = first_value(record, mapping.department);
  const std::optional<std::string> address = first_value(record, mapping.address);
  // One unreadable part is enough, even a display name that a good surname would have made
  // needless. The person is still empty here, so the notice goes out without a name.
  if (!surname || !given || !display || !department || !address) {
    mapped.left_out = "a value that is not UTF-8";
    return mapped;
  }
  SourcePerson& person = mapped.person;
  // Surname "Berg" and given name "Anna" make "Berg Anna"; without a surname, the display name
  // goes before a lone given name.
  if (!surname->empty())
    person.name = given->empty() ? *surname : *surname + " " + *given;
  else
    person.name = display->empty() ? *given : *display;
  person.department = *department;
  person.address = without_mailto(*address);
  if (person.name.empty())
    mapped.left_out = "no name";
  else if (person.address.empty())
    mapped.left_out = "no address";
  return mapped;
}

}  // namespace kyn
