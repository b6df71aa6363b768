// A record made a person by the field mapping of its source's kind and
// the settings.
#include "lists/import/field_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kyn::testing {
namespace {

// The fields are added in the order given and a name may come more than once, as an attribute with
// several values does in a directory. The list is taken by value so that its values can be moved
// out.
SourceRecord record_of(std::vector<std::pair<std::string, std::string>> fields) {
  SourceRecord record;
  record.origin = "test";
  for (auto& [name, value] : fields) record.add(name, std::move(value));
  return record;
}

TEST(FieldMapping, a_directory_entry_gives_surname_given_name_department_and_first_address) {
  // With default settings the mapping is the one built in for the source's kind.
  const FieldMapping mapping = field_mapping(SourceKind::kLdap, Settings{});
  // The column left_out holds the reason why a person is not taken, or is empty. The fields found
  // are filled in even then: the row without an address still expects the name Berg, so a message
  // can say who it was.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> fields;
    SourcePerson person;
    const char* left_out;
  } cases[] = {
      {"all parts, the first of two addresses",
       {{"SN", "Berg"},
        {"givenname", "Bo"},
        {"ou", "Botanik"},
        {"mail", "bo@bot.kyn.example"},
        {"mail", "bo@home.example"}},
       {"Berg Bo", "Botanik", "bo@bot.kyn.example"},
       ""},
      {"departmentNumber without an ou, cn without a surname",
       {{"cn", "Bo Berg"}, {"departmentNumber", "4711"}, {"mail", "bo@x.example"}},
       {"Bo Berg", "4711", "bo@x.example"},
       ""},
      {"a display name \"Last, First\" loses its comma, blanks and controls made one",
       {{"displayName", " Berg,\tBo\r\n"}, {"mail", " mailto:bo@x.example "}},
       {"Berg Bo", "", "bo@x.example"},
       ""},
      {"no address", {{"sn", "Berg"}, {"mail", "  "}}, {"Berg", "", ""}, "no address"},
      {"no name", {{"mail", "a@x.example"}}, {"", "", "a@x.example"}, "no name"},
      {"a value that is not UTF-8",
       {{"sn", "\xC5sa"}, {"mail", "a@x.example"}},
       {},
       "a value that is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MappedRecord mapped = map_record(record_of(c.fields), mapping);
    // To be left out is not the same as to be no person: each of these records is one, even where
    // a reason keeps it off the list.
    EXPECT_TRUE(mapped.is_person);
    EXPECT_EQ(mapped.left_out, c.left_out);
    // The parts are not compared for the record that is not UTF-8, as nothing is promised about
    // them there.
    if (*c.left_out == '\0' || mapped.left_out != "a value that is not UTF-8") {
      EXPECT_EQ(mapped.person.name, c.person.name);
      EXPECT_EQ(mapped.person.department, c.person.department);
      EXPECT_EQ(mapped.person.address, c.person.address);
    }
  }
}

TEST(FieldMapping, entries_that_are_no_people_are_passed_over) {
  // The two refused records are a unit with an object class and an organisation without one. The
  // third is a person by its class, written in capitals, and needs no address to count as one.
  const FieldMapping mapping = field_mapping(SourceKind::kLdif, Settings{});
  EXPECT_FALSE(
      map_record(record_of({{"objectClass", "organizationalUnit"}, {"ou", "people"}}), mapping)
          .is_person);
  EXPECT_FALSE(map_record(record_of({{"dn", "dc=kyn"}, {"o", "KYN"}}), mapping).is_person);
  EXPECT_TRUE(
      map_record(
          record_of({{"objectClass", "top"}, {"objectClass", "INETORGPERSON"}, {"sn", "Berg"}}),
          mapping)
          .is_person);
}

TEST(FieldMapping, the_settings_name_a_field_of_their_own_a_csv_header_in_any_form) {
  // Only the surname and the address are named here, so the given name still comes from the
  // built-in firstname. The built-in lastname, though present, must lose to the field the settings
  // name.
  Settings settings;
  settings.import_surname = "Efter-namn";
  settings.import_address = "E-post";
  const FieldMapping mapping = field_mapping(SourceKind::kCsv, settings);
  const MappedRecord mapped = map_record(record_of({{csv_field_key("EFTER_NAMN"), "Ek"},
                                                    {"lastname", "not this"},
                                                    {csv_field_key("e post"), "ek@x.example"},
                                                    {"firstname", "Eva"}}),
                                         mapping);
  EXPECT_EQ(mapped.person.name, "Ek Eva");
  EXPECT_EQ(mapped.person.address, "ek@x.example");
  // Letter case, hyphens, blanks and underscores do not count in a header, so both forms give the
  // same key.
  EXPECT_EQ(csv_field_key("E-mail Address"), csv_field_key("email_address"));
}

}  // namespace
}  // namespace kyn::testing
