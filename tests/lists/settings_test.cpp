// The settings file: what a good one gives, that each table left out keeps
// the built-in one, and that every kind of fault is named with its line and
// column.
#include "lists/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "lists/settings_text.h"
#include "support/temp_dir.h"
#include "text/word_list.h"

namespace kyn::testing {
namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string_view>;

// The text is UTF-8, while the screens' strings come out in code page 437, so it holds å, ä, ö and
// Ö to show the conversion. The key "hjö" needs its quotes, since a bare TOML key takes ASCII
// letters, digits, "_" and "-" alone. The code adm must stay out of the table: the test that reads
// this text checks that a built-in code is gone.
constexpr std::string_view kWholeFile = R"([contact]
name = "The list keeper"
unit = "Systems Development Unit"
department = "Datacentralen"
institution = "Kyrkmyra Institute for Nature Research"
postal_address = "Box 4711, S-999 01 Kyrkmyra"
country = "Sweden"
email = "list.keeper@adm.kyn.example"

[departments]
qrt = "Hjortronlära"
bx = "Blåbärsodling"
"hjö" = "Hjortstation Ö"
)";

// Copies each line into a string of its own, so that the result stays good after a temporary
// contact is gone and can be compared with a vector of literals.
std::vector<std::string> lines_of(const Contact& contact) {
  std::vector<std::string> lines;
  for (const std::string_view line : contact_lines(contact)) lines.emplace_back(line);
  return lines;
}

// The contact is compared as seven lines in the order contact_lines gives them, the order the keys
// have in kWholeFile. The department names are compared byte by byte in code page 437, where ä is
// 84, å 86, ö 94 and Ö 99 in hexadecimal.
TEST(SettingsTest, the_whole_file_gives_its_contact_and_replaces_the_table_in_code_page_437) {
  const Settings settings = parse_settings(kWholeFile, "kyn-list.toml");
  EXPECT_EQ(lines_of(settings.contact),
            (std::vector<std::string>{"The list keeper", "Systems Development Unit",
                                      "Datacentralen", "Kyrkmyra Institute for Nature Research",
                                      "Box 4711, S-999 01 Kyrkmyra", "Sweden",
                                      "list.keeper@adm.kyn.example"}));
  ASSERT_EQ(settings.departments.rows().size(), 3u);
  EXPECT_EQ(settings.departments.names_with_code("qrt"), Names{"Hjortronl\x84ra"});
  // The literal is split because a hexadecimal escape takes in every hexadecimal digit after it:
  // written in one piece, "\x86" and the "b" that follows would be read as \x86b, which no char
  // holds.
  EXPECT_EQ(settings.departments.names_with_code("bx"), Names{"Bl\x86"
                                                              "b\x84rsodling"});
  // The code is converted like the name: "hjö" in the file is looked up as "hj\x94".
  EXPECT_EQ(settings.departments.names_with_code("hj\x94"), Names{"Hjortstation \x99"});
  EXPECT_FALSE(settings.departments.knows("adm")) << "a built-in code the file leaves out";
}

// The two tables are replaced independently: a file with [departments] alone keeps the built-in
// contact, and one with [contact] alone keeps the built-in departments. Within a [contact] that is
// there, nothing is filled in from the built-in one.
TEST(SettingsTest, what_the_file_leaves_out_is_built_in_and_a_contact_line_left_out_is_empty) {
  const struct {
    const char* name;
    std::string text;
    // True where the text has a [contact] table, so that the lines must come from the file;
    // own_departments says the same of [departments].
    bool own_contact;
    bool own_departments;
  } cases[] = {
      {"an empty file", "", false, false},
      {"only a comment", "# nothing yet\n", false, false},
      {"only departments", "[departments]\nqrt = \"Hjortronl\xC3\xA4ra\"\n", false, true},
      {"only a contact, all but its name left out", "[contact]\nname = \"Keeper\"\n", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings settings = parse_settings(c.text, "kyn-list.toml");
    if (c.own_contact) {
      // One key is given, so the other six lines are empty strings. They still take their places,
      // which keeps the count at seven.
      EXPECT_EQ(lines_of(settings.contact),
                (std::vector<std::string>{"Keeper", "", "", "", "", "", ""}));
    } else {
      EXPECT_EQ(lines_of(settings.contact), lines_of(built_in_contact()));
    }
    if (c.own_departments) {
      ASSERT_EQ(settings.departments.rows().size(), 1u);
    } else {
      EXPECT_EQ(settings.departments.rows().size(), static_cast<std::size_t>(kBuiltInDepartments));
    }
  }
}

// On the screens; a department's name keeps the file's text for the outputs
// in UTF-8.
TEST(SettingsTest, a_character_the_code_page_lacks_becomes_a_question_mark_on_the_screens) {
  // The euro sign and the en dash are three bytes each in UTF-8, and each becomes a single "?":
  // the name of d, "Euro € – Blå", reads "Euro ? ? Bl\x86" on the screens. The replacement is by
  // character, not by byte.
  const Settings settings = parse_settings(
      "[contact]\nname = \"Keeper \xE2\x82\xAC\"\n[departments]\n"
      "d = \"Euro \xE2\x82\xAC \xE2\x80\x93 Bl\xC3\xA5\"\nqrt = \"Hjortronl\xC3\xA4ra\"\n",
      "kyn-list.toml");
  EXPECT_EQ(settings.contact.name, "Keeper ?");
  // The organisation comes from the institution key but skips the conversion, so its en dash
  // survives as UTF-8.
  EXPECT_EQ(
      parse_settings("[contact]\ninstitution = \"Kyrkmyra \xE2\x80\x93 KYN\"\n", "kyn-list.toml")
          .organisation,
      "Kyrkmyra \xE2\x80\x93 KYN")
      << "the vCards' organisation";
  // A [contact] without an institution gives an empty organisation, not the built-in "KYN", which
  // the next check gets from a file with no [contact] at all. It is the same rule as for the
  // contact lines.
  EXPECT_EQ(parse_settings("[contact]\nname = \"Keeper\"\n", "kyn-list.toml").organisation, "");
  EXPECT_EQ(parse_settings("", "kyn-list.toml").organisation, "KYN");
  EXPECT_EQ(settings.departments.names_with_code("d"), Names{"Euro ? ? Bl\x86"});
  // utf8_name takes the index of a row, not a code: here 0 is d and 1 is qrt. The question marks
  // of the screens' name must not find their way into this one.
  EXPECT_EQ(settings.departments.utf8_name(0), "Euro \xE2\x82\xAC \xE2\x80\x93 Bl\xC3\xA5");
  EXPECT_EQ(settings.departments.utf8_name(1), "Hjortronl\xC3\xA4ra");
  // The index is tied to the order of the built-in table: a row put in or taken out before this
  // one moves the name, and the 60 has to follow.
  EXPECT_EQ(built_in_departments().utf8_name(60), "Hjortronl\xC3\xA4ra");
}

// The keys of [table] as a message lists them, "a, b and c", from the
// rows, so that a key added to a table is listed with the others.
std::string keys_of(std::string_view table) {
  // The expected messages for [ldap] and [list] are built with this. Those for [contact] and
  // [import] spell their keys out, so a key added to either of these has to be added to the
  // expected text by hand.
  std::vector<std::string_view> keys;
  for (const SettingRow& row : setting_rows())
    if (row.table == table) keys.push_back(row.key);
  return listed(keys, "and");
}

// "a.a.a..." of `parts` parts.
std::string dotted_key(int parts) {
  // The first part is there before the loop, which therefore starts at 1: three parts give
  // "a.a.a", and 17 parts give 16 dots, one part over the limit the scan allows.
  std::string key = "a";
  for (int i = 1; i < parts; ++i) key += ".a";
  return key;
}

// Lines and columns count from 1, and a column is a character, not a byte. In the first case the
// opening quote stands in column 7, the ä in 17 and the line end in 20; counted in bytes it would
// be 21. A fault of a key points at the key, as 3:1 for "Qrt", and a fault of a value at the
// value, as 2:8 for the 7 in "name = 7".
TEST(SettingsTest, each_fault_names_the_file_line_and_column_and_what_is_wrong) {
  // The contact case uses it too, with four national letters after it: 81 columns, though 85 bytes
  // in UTF-8, so the width is shown to be counted in characters. Both cases lie one column over
  // the 80 that fit.
  const std::string name_of_77(77, 'n');  // "q = " and 77 columns: 81
  const struct {
    const char* name;
    std::string text;
    // Compared whole, so a change in the wording of a message has to be made here as well. For
    // nesting, the place differs by kind: 17 brackets after the seven characters of "name = " are
    // reported at column 24, the bracket that goes over the limit, but a key of 17 parts at the
    // column where it begins.
    std::string message;
  } cases[] = {
      {"a syntax error", "[departments]\nqrt = \"Hjortronl\xC3\xA4ra\n",
       "kyn-list.toml:2:20: Error while parsing string: unescaped control characters other than "
       "TAB "
       "(U+0009) are explicitly prohibited"},
      {"an unknown table", "[contact]\n[people]\n",
       "kyn-list.toml:2:2: unknown table [people]: the file holds [contact], [departments], "
       "[import], [ldap] and [list]"},
      {"an unknown key outside the tables", "keeper = \"me\"\n",
       "kyn-list.toml:1:1: unknown key \"keeper\": the file holds [contact], [departments], "
       "[import], [ldap] and [list]"},
      {"an unknown contact line", "[contact]\nname = \"me\"\nphone = \"112\"\n",
       "kyn-list.toml:3:1: unknown contact line \"phone\": the lines are name, unit, department, "
       "institution, postal_address, country and email"},
      {"a contact that is no table", "contact = \"me\"\n",
       "kyn-list.toml:1:11: \"contact\" must be a table: [contact]"},
      {"departments that are no table", "departments = [\"qrt\"]\n",
       "kyn-list.toml:1:15: \"departments\" must be a table: [departments]"},
      {"a contact line that is no string", "[contact]\nname = 7\n",
       "kyn-list.toml:2:8: \"name\": a contact line must be a string in quotes"},
      {"a department name that is no string", "[departments]\nqrt = true\n",
       "kyn-list.toml:2:7: \"qrt\": a department name must be a string in quotes"},
      {"a table inside the departments", "[departments.qrt]\nname = \"Hjortron\"\n",
       "kyn-list.toml:1:1: \"qrt\": a department name must be a string in quotes"},
      {"a code with capitals", "[departments]\nqrt = \"a\"\nQrt = \"b\"\n",
       "kyn-list.toml:3:1: \"Qrt\": a department code may not hold capital letters"},
      {"an empty code", "[departments]\n\"\" = \"a\"\n",
       "kyn-list.toml:2:1: \"\": a department code may not be empty"},
      {"a code with \"@\"", "[departments]\n\"q@rt\" = \"a\"\n",
       "kyn-list.toml:2:1: \"q@rt\": a department code may not hold \"@\""},
      {"a code with \".\"", "[departments]\n  \"q.rt\" = \"a\"\n",
       "kyn-list.toml:2:3: \"q.rt\": a department code may not hold \".\""},
      {"a code with a blank at its end, which the dialogue's line loses",
       "[departments]\n\"qrt \" = \"a\"\n",
       "kyn-list.toml:2:1: \"qrt \": a department code may not begin or end with a blank"},
      {"a code with a control character", "[departments]\nbx = \"b\"\n\"\\u0007\" = \"a\"\n",
       "kyn-list.toml:3:1: \"\a\": a department code may not hold control characters"},
      {"a code with a C1 control", "[departments]\n\"q\\u0085\" = \"a\"\n",
       "kyn-list.toml:2:1: \"q\u0085\": a department code may not hold control characters"},
      // The census's files would take the line end for a blank, the
      // screens for a sign.
      {"a name of two lines", "[departments]\nbx = \"b\"\nqrt = \"Hjortron\\nl\xC3\xA4ra\"\n",
       "kyn-list.toml:3:7: \"qrt\": a department name may not hold control characters"},
      {"a name with a tab", "[departments]\nqrt = 'Hjortron\tl\xC3\xA4ra'\n",
       "kyn-list.toml:2:7: \"qrt\": a department name may not hold control characters"},
      {"a name with a DEL", "[departments]\nqrt = \"a\\u007F\"\n",
       "kyn-list.toml:2:7: \"qrt\": a department name may not hold control characters"},
      {"a name with a C1 control", "[departments]\nqrt = \"a\\u009b2J\"\n",
       "kyn-list.toml:2:7: \"qrt\": a department name may not hold control characters"},
      {"a key of 17 parts", "[contact]\n  " + dotted_key(17) + " = 1\n",
       "kyn-list.toml:2:3: a dotted key of more than 16 parts"},
      {"a table header of 17 parts", "\n[" + dotted_key(17) + "]\n",
       "kyn-list.toml:2:2: a dotted key of more than 16 parts"},
      {"17 brackets", "[contact]\nname = " + std::string(17, '[') + "\n",
       "kyn-list.toml:2:24: more than 16 brackets and braces open at once"},
      // Both would be "?" in code page 437, and so one code.
      {"a code with a character code page 437 lacks",
       "[departments]\n\"d\xE2\x82\xAC\" = \"Euro\"\n",
       "kyn-list.toml:2:1: \"d\xE2\x82\xAC\": a department code may hold only characters of code "
       "page 437"},
      {"a second one", "[departments]\nqrt = \"Q\"\n  \"\xC5\x82\" = \"Polish l\"\n",
       "kyn-list.toml:3:3: \"\xC5\x82\": a department code may hold only characters of code page "
       "437"},
      {"a name too long for the dialogue's row",
       "[departments]\n\"\xC3\xB6\" = \"" + name_of_77 + "\"\n",
       "kyn-list.toml:2:7: \"\xC3\xB6\": \"code = name\" is 81 columns long; the dialogue's row "
       "has 80"},
      {"a contact line too long for the screen",
       "[contact]\ncountry = \"" + name_of_77 + "\xC3\xA5\xC3\xA4\xC3\xB6\xC3\xA5\"\n",
       "kyn-list.toml:2:11: contact line \"country\" is 81 columns long; the screen has 80"},
      {"a national letter outside quotes", "[departments]\nhj\xC3\xB6 = \"Hjort\"\n",
       "kyn-list.toml:2:3: Error while parsing key-value pair: expected '=', saw '\xC3\xB6'"},
      {"a character beyond ASCII after a value", "[departments]\nqrt = \"a\" \xE3\x80\x81\n",
       "kyn-list.toml:2:11: Error while parsing key-value pair: expected a comment or whitespace, "
       "saw '\xE3\x80\x81'"},
      {"text that is no UTF-8", "[contact]\nname = \"Sj\xF6\"\n",
       "kyn-list.toml:2:10: Encountered invalid utf-8 sequence"},
      {"an unknown key in [ldap]", "[ldap]\nbase = \"dc=x\"\nhost = \"ldap\"\n",
       "kyn-list.toml:3:1: unknown key \"host\" in [ldap]: it holds " + keys_of("ldap")},
      {"a base that is no string", "[ldap]\nbase = 4\n",
       "kyn-list.toml:2:8: \"base\": the base DN must be a string in quotes"},
      {"a base of two lines", "[ldap]\nbase = \"dc=a\\ndc=b\"\n",
       "kyn-list.toml:2:8: \"base\": the base DN must be one line, not empty"},
      {"an unknown key in [list]", "[list]\nfolder = \"/srv/kyn\"\n",
       "kyn-list.toml:2:1: unknown key \"folder\" in [list]: it holds " + keys_of("list")},
      {"a list directory that is no string", "[list]\ndirectory = [\"/srv\"]\n",
       "kyn-list.toml:2:13: \"directory\": the list's directory must be a string in quotes"},
      {"an empty list directory", "[list]\ndirectory = \"\"\n",
       "kyn-list.toml:2:13: \"directory\": the list's directory must be one line, not empty"},
      {"a list directory with a line end", "[list]\ndirectory = \"/srv\\nkyn\"\n",
       "kyn-list.toml:2:13: \"directory\": the list's directory must be one line, not empty"},
      {"a list directory with a NUL", "[list]\ndirectory = \"/srv\\u0000kyn\"\n",
       "kyn-list.toml:2:13: \"directory\": the list's directory may not hold a NUL, which no "
       "name of a file holds"},
      {"a list that is no table", "list = \"/srv/kyn\"\n",
       "kyn-list.toml:1:8: \"list\" must be a table: [list]"},
      {"a base that is no DN", "[ldap]\nbase = \"not a dn\"\n",
       "kyn-list.toml:2:8: \"base\": \"not a dn\" is not a DN, such as \"dc=kyn,dc=example\" or "
       "\"ou=staff,o=KYN\""},
      {"a base with an unescaped comma in a value", "[ldap]\nbase = \"dc=kyn,,dc=example\"\n",
       "kyn-list.toml:2:8: \"base\": \"dc=kyn,,dc=example\" is not a DN, such as "
       "\"dc=kyn,dc=example\" or \"ou=staff,o=KYN\""},
      // The older LDAP rules take these; a directory then refuses every entry under them.
      {"a base whose parts are parted by semicolons", "[ldap]\nbase = \"ou=staff;o=KYN\"\n",
       "kyn-list.toml:2:8: \"base\": \"ou=staff;o=KYN\" is not a DN, such as "
       "\"dc=kyn,dc=example\" or \"ou=staff,o=KYN\""},
      {"a base with a value in quotes", "[ldap]\nbase = 'ou=staff,o=\"KYN\"'\n",
       "kyn-list.toml:2:8: \"base\": \"ou=staff,o=\"KYN\"\" is not a DN, such as "
       "\"dc=kyn,dc=example\" or \"ou=staff,o=KYN\""},
      {"a yes or no in words", "[import]\nstart_tls = \"yes\"\n",
       "kyn-list.toml:2:13: \"start_tls\": whether StartTLS is asked for must be true or false"},
      {"a SASL mechanism the import has no use for", "[import]\nsasl_mechanism = \"PLAIN\"\n",
       "kyn-list.toml:2:18: \"sasl_mechanism\": \"PLAIN\" is not EXTERNAL or GSSAPI"},
      {"a locale that is no name of one", "[import]\nlocale = \"sv SE\"\n",
       "kyn-list.toml:2:10: \"locale\": \"sv SE\" is not a locale, such as \"sv\", \"de-CH\" "
       "or \"de@collation=phonebook\""},
      {"a password in the settings", "[import]\npassword = \"secret\"\n",
       "kyn-list.toml:2:1: unknown key \"password\" in [import]: it holds source, surname, "
       "given_name, name, department, address, locale, keep_unknown_departments, bind_dn, "
       "password_file, sasl_mechanism, ca_file and start_tls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The result of the parse is dropped, as what counts is that it throws. If it does not,
    // ADD_FAILURE marks the case and lets the later ones run. An exception of another type is not
    // caught here: it ends the test with the trace naming the case.
    try {
      parse_settings(c.text, "kyn-list.toml");
      ADD_FAILURE() << "taken";
    } catch (const SettingsFault& fault) {
      EXPECT_EQ(std::string(fault.what()), c.message);
    }
  }
}

// The scan before the parser counts the parts of keys only: dots and
// brackets in strings, comments and values are the parser's to judge.
TEST(SettingsTest, dots_and_brackets_outside_keys_are_not_counted_as_nesting) {
  // Twenty dots and twenty brackets are each over the limit of 16, so counting them in any one of
  // the places below would give a nesting fault instead of the expected one.
  const std::string dots(20, '.');
  const std::string brackets(20, '[');
  const std::string text = "# " + dots + brackets + "\n" +                              // 1
                           "[contact]\n" +                                              // 2
                           "name = \"" + dots + brackets + "\\\"\" # " + dots + "\n" +  // 3
                           "unit = '" + dots + brackets + "'\n" +                       // 4
                           "department = \"\"\"\n" + dots + "\n" +                      // 5, 6
                           brackets + "\\\"\"\" \"\"\"\n" +                             // 7
                           "institution = '''" + dots + "\n" + dots + "'''\n" +         // 8, 9
                           "[departments]\n" +                                          // 10
                           "bx = \"b\"\n" +                                             // 11
                           "\"" + dots + "\" = \"a\"\n";                                // 12
  SCOPED_TRACE(text);
  try {
    parse_settings(text, "kyn-list.toml");
    ADD_FAILURE() << "a code with \".\" is taken";
  } catch (const SettingsFault& fault) {
    EXPECT_EQ(std::string(fault.what()),
              "kyn-list.toml:12:1: \"" + dots + "\": a department code may not hold \".\"");
  }
  // Each key's parts are counted afresh, and a backslash's quote never
  // ends a string: these files are taken.
  std::string two_part_keys;
  // Seventeen keys of two parts each, departments.a to departments.q. A count carried over from
  // one key to the next would pass 16 in the ninth key. The keys stand outside any table header
  // and make the departments table by their dots alone.
  for (char code = 'a'; code <= 'q'; ++code)
    two_part_keys += std::string("departments.") + code + " = \"" + code + "\"\n";
  EXPECT_EQ(parse_settings(two_part_keys, "kyn-list.toml").departments.rows().size(), 17u);
  // If the quote after the backslash ended the string, the twenty brackets behind it would count
  // as open ones and the file would be refused. The value must come out with a plain quote in that
  // place.
  EXPECT_EQ(
      parse_settings("[contact]\nname = \"a\\\"" + brackets + "\"\n", "kyn-list.toml").contact.name,
      "a\"" + brackets);
  // 16 parts and 16 brackets are the parser's to take or refuse.
  for (const std::string& most :
       {"[contact]\n" + dotted_key(16) + " = 1\n", "x = " + std::string(16, '[') + "\n"}) {
    // Both outcomes are right here, so there is no failure after the call: a text at the limit may
    // well be refused for another reason, such as brackets left open. What must not appear is the
    // message about more than 16.
    try {
      parse_settings(most, "kyn-list.toml");
    } catch (const SettingsFault& fault) {
      EXPECT_EQ(std::string(fault.what()).find("more than 16"), std::string::npos) << fault.what();
    }
  }
}

// The widest rows that still fit are taken.
TEST(SettingsTest, the_ldap_table_gives_the_base_of_the_ldif) {
  // Without an [ldap] table the built-in base holds. A given base keeps its capitals and its UTF-8
  // bytes, unlike a contact line, in which Ö would become \x99.
  EXPECT_EQ(parse_settings("", "kyn-list.toml").ldap_base, "dc=kyn,dc=example");
  EXPECT_EQ(parse_settings("[ldap]\nbase = \"ou=Staff,o=Kyrkmyra \xC3\x96\"\n", "kyn-list.toml")
                .ldap_base,
            "ou=Staff,o=Kyrkmyra \xC3\x96")
      << "kept in UTF-8, as the LDIF writes it";
}

TEST(SettingsTest, the_import_table_gives_its_source_mapping_and_access) {
  // The locale and keep_unknown_departments are set to other than their built-in values, "sv" and
  // true, checked below on a Settings that no file has touched. A key that was read but not stored
  // would therefore show.
  const Settings settings = parse_settings(
      "[import]\nsource = \"people.csv\"\nsurname = \"Efternamn\"\nlocale = \"de-CH\"\n"
      "keep_unknown_departments = false\nstart_tls = true\nsasl_mechanism = \"GSSAPI\"\n",
      "kyn-list.toml");
  EXPECT_EQ(settings.import_source, "people.csv");
  EXPECT_EQ(settings.import_surname, "Efternamn");
  EXPECT_EQ(settings.import_locale, "de-CH");
  EXPECT_FALSE(settings.import_keeps_unknown_departments);
  EXPECT_TRUE(settings.import_start_tls);
  EXPECT_EQ(settings.import_sasl_mechanism, "GSSAPI");
  const Settings built_in;
  EXPECT_EQ(built_in.import_locale, "sv");
  EXPECT_TRUE(built_in.import_keeps_unknown_departments);
}

// The other side of the limit from the 81-column faults: "ö = " takes 4 columns and the name 76,
// which makes 80, and the contact line fills 80 by itself. [departments] stands before [contact]
// here, so the order of the tables is free.
TEST(SettingsTest, a_row_of_80_columns_fits) {
  const std::string name_of_76(76, 'n');
  const Settings settings =
      parse_settings("[departments]\n\"\xC3\xB6\" = \"" + name_of_76 + "\"\n[contact]\nname = \"" +
                         std::string(80, 'k') + "\"\n",
                     "kyn-list.toml");
  EXPECT_EQ(settings.departments.names_with_code("\x94"), Names{name_of_76});
  EXPECT_EQ(settings.contact.name, std::string(80, 'k'));
}

// --- the file beside the list -------------------------------------------------

TEST(LoadSettingsTest, the_file_is_found_in_any_letter_case_and_named_as_it_is) {
  const struct {
    const char* file_name;  // none: no settings file
    // The name expected in a message: the one on the disk, though the file is looked for as
    // kSettingsFileName in all the cases.
    const char* named;
  } cases[] = {
      {nullptr, nullptr},
      {"kyn-list.toml", "kyn-list.toml"},
      {"KYN-LIST.TOML", "KYN-LIST.TOML"},
      {"Kyn-List.Toml", "Kyn-List.Toml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file_name ? c.file_name : "no file");
    // Made anew for each case, so that a file left by the case before, in other letters, cannot be
    // the one found.
    ScopedTempDir dir;
    if (c.file_name == nullptr) {
      // A missing file is no fault: the built-in departments are in force, and looking for the
      // file must not create it.
      EXPECT_EQ(load_settings({kSettingsFileName}).departments.rows().size(),
                static_cast<std::size_t>(kBuiltInDepartments));
      EXPECT_TRUE(directory_entries().empty()) << "nothing is made";
      continue;
    }
    write_file(c.file_name, "[departments]\nqrt = \"Hjortron\"\n");
    EXPECT_EQ(load_settings({kSettingsFileName}).departments.rows().size(), 1u);
    // The same file is written again with a fault in it, because the message of the fault shows
    // the name under which the file was opened.
    write_file(c.file_name, "[departments]\nQrt = \"Hjortron\"\n");
    try {
      load_settings({kSettingsFileName});
      ADD_FAILURE() << "taken";
    } catch (const SettingsFault& fault) {
      // The 5 is the length of ":2:1:". For KYN-LIST.TOML the first 18 characters are compared;
      // the rest of the message is checked in another test.
      EXPECT_EQ(std::string(fault.what()).substr(0, std::string(c.named).size() + 5),
                std::string(c.named) + ":2:1:");
    }
  }
}

// --- which file is in force -----------------------------------------------------

// The working directory's file, the user's and the host's, each giving a
// department and a contact of its own.
class SettingsPlacesTest : public ::testing::Test {
 protected:
  SettingsPlacesTest()
      : places_{kSettingsFileName, user_ / kSettingsFileName, host_ / kSettingsFileName} {}

  // The code and the name are both `who`, so the code of the single row tells which of the three
  // files was read.
  static std::string file_of(const std::string& who) {
    return "[departments]\n" + who + " = \"" + who + "\"\n";
  }

  ScopedTempDir working_;
  TempDir user_;
  TempDir host_;
  // The order is the order of precedence: 0 is the working directory's file, 1 the user's, 2 the
  // host's. Members are initialised in the order they are declared, so this one must stay below
  // user_ and host_, whose paths it is built from.
  std::vector<fs::path> places_;
};

TEST_F(SettingsPlacesTest, the_first_file_there_is_used_whole_and_named) {
  const struct {
    const char* name;
    bool working, user, host;
    // Also the department code expected in the result, since file_of uses the same word for it.
    const char* in_force;  // "working", "user", "host" or none
  } cases[] = {
      {"none", false, false, false, nullptr},
      {"the host's", false, false, true, "host"},
      {"the user's", false, true, true, "user"},
      {"the working one", true, true, true, "working"},
      {"working over host", true, false, true, "working"},
  };
  // Takes "working", "user" or "host"; any other word would give the host's path. The working file
  // is a bare name without a directory, and the source is expected in that very form.
  const auto path_of = [&](const std::string& who) {
    return who == "working" ? fs::path(kSettingsFileName) : places_[who == "user" ? 1 : 2];
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before wrote. fs::remove returns false, without an error, for a file
    // that is not there, so the first case passes through here too.
    for (const std::string who : {"working", "user", "host"}) fs::remove(path_of(who));
    if (c.working) write_file(path_of("working"), file_of("working"));
    if (c.user) write_file(path_of("user"), file_of("user"));
    if (c.host) write_file(path_of("host"), file_of("host"));
    const Settings settings = load_settings(places_);
    if (c.in_force == nullptr) {
      // An empty source is the sign that no file was read and the built-in values hold.
      EXPECT_EQ(settings.source, fs::path());
      EXPECT_EQ(settings.departments.rows().size(), static_cast<std::size_t>(kBuiltInDepartments));
      EXPECT_EQ(settings_in_force_text(places_),
                "none is there, so the built-in values are in force");
      continue;
    }
    EXPECT_EQ(settings.source, path_of(c.in_force));
    // An ASSERT, because the next check reads row 0, which must exist.
    ASSERT_EQ(settings.departments.rows().size(), 1u) << "nothing is merged from the others";
    EXPECT_EQ(settings.departments.rows()[0].code, c.in_force);
    EXPECT_EQ(settings_in_force_text(places_),
              "the one in force here is " + path_of(c.in_force).string());
  }
}

TEST_F(SettingsPlacesTest, a_fault_names_the_file_in_force_with_its_directory) {
  // The user's and the working file are not there, so the search reaches the host's, and the
  // message must begin with its full path: a bare kyn-list.toml would not say which of the three
  // is meant.
  write_file(places_[2], "[departments]\nQrt = \"Hjortron\"\n");
  try {
    load_settings(places_);
    ADD_FAILURE() << "taken";
  } catch (const SettingsFault& fault) {
    EXPECT_EQ(
        std::string(fault.what()),
        places_[2].string() + ":2:1: \"Qrt\": a department code may not hold capital letters");
  }
  // An unusable file in force is not passed over for the next one.
  fs::create_directory(places_[1]);
  // The directory takes the user's place, ahead of the host's file, which is still there. The
  // search stops at it with an error of the system and does not go on to the host's.
  EXPECT_THROW(load_settings(places_), std::system_error);
}

// A relative path is joined to the directory of the settings file that holds it: "lists/kyn" in
// the host's file becomes host_ / "lists/kyn". The working file is a bare name with no directory
// part, so the path stays as written, and an absolute path is kept in either place.
TEST_F(SettingsPlacesTest, a_relative_directory_or_file_is_taken_from_the_files_own_directory) {
  const struct {
    const char* name;
    std::size_t place;
    const char* directory;
    fs::path expected;
  } cases[] = {
      {"the working one's", 0, "lists/kyn", "lists/kyn"},
      {"the host's", 2, "lists/kyn", host_ / "lists/kyn"},
      {"an absolute one", 2, "/srv/kyn", "/srv/kyn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are removed, as a file left in an earlier place would be read instead of the one
    // this case writes.
    for (const fs::path& place : places_) fs::remove(place);
    // The same path goes into both [list] and [import], so that the one expected value serves for
    // the two keys.
    write_file(places_[c.place], std::string("[list]\ndirectory = \"") + c.directory +
                                     "\"\n[import]\npassword_file = \"" + c.directory + "\"\n");
    const Settings settings = load_settings(places_);
    EXPECT_EQ(settings.list_directory, c.expected);
    EXPECT_EQ(settings.import_password_file, c.expected) << "every name of a file alike";
  }
  // The last case wrote the host's file. With it gone no settings file is left, and the list's
  // directory is the empty path.
  fs::remove(places_[2]);
  EXPECT_EQ(load_settings(places_).list_directory, fs::path()) << "the working directory";
}

TEST(LoadSettingsTest, a_file_of_1_mib_is_read_and_one_byte_more_is_too_big) {
  ScopedTempDir dir;
  // The table ends in "#", so the padding that follows is a comment and the file stays valid with
  // its one department, whatever its size. The 1 taken off the padding below makes room for the
  // closing line end, which brings the text to exactly kMostSettingsBytes.
  const std::string table = "[departments]\nqrt = \"Hjortron\"\n#";
  const std::string most = table + std::string(kMostSettingsBytes - table.size() - 1, 'x') + "\n";
  ASSERT_EQ(most.size(), kMostSettingsBytes);
  write_file("kyn-list.toml", most);
  EXPECT_EQ(load_settings({kSettingsFileName}).departments.rows().size(), 1u);
  // One more line end is still valid TOML, so the size is the one thing that can be refused. The
  // message gives no line or column, as the fault is of the file as a whole.
  write_file("kyn-list.toml", most + "\n");
  try {
    load_settings({kSettingsFileName});
    ADD_FAILURE() << "taken";
  } catch (const SettingsFault& fault) {
    EXPECT_EQ(std::string(fault.what()),
              "kyn-list.toml: more than 1 MiB, too big for a settings file");
  }
}

TEST(LoadSettingsTest, a_file_that_cannot_be_read_is_an_error_naming_it) {
  ScopedTempDir dir;
  // A directory under the file's name cannot be read as a file even by a privileged user, for whom
  // taking away the read permission would not be enough.
  fs::create_directory("kyn-list.toml");
  try {
    load_settings({kSettingsFileName});
    ADD_FAILURE() << "taken";
  } catch (const std::system_error& error) {
    // Two error codes are equal only if their categories are too, so the error has to carry the
    // generic category that make_error_code gives, not merely the same number.
    EXPECT_EQ(error.code(), std::make_error_code(std::errc::is_a_directory));
    // The name is searched for and the text not compared whole, because the wording of a
    // system_error depends on the standard library.
    EXPECT_NE(std::string(error.what()).find("kyn-list.toml"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace kyn::testing
