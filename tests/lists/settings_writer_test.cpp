// The settings written out as a file: read back, they are the settings
// written; commented, the file changes nothing.
#include "lists/settings_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lists/settings.h"

namespace kyn::testing {
namespace {

// The rows of a table read from a file come in the file's order of keys.
std::map<std::string, std::string> rows_of(const DepartmentTable& table) {
  std::map<std::string, std::string> rows;
  for (const Department& row : table.rows()) rows[row.code] = row.name;
  return rows;
}

std::map<std::string, std::string> utf8_names_of(const DepartmentTable& table) {
  std::map<std::string, std::string> names;
  for (std::size_t row = 0; row < table.rows().size(); ++row)
    names[table.rows()[row].code] = table.utf8_name(row);
  return names;
}

void expect_same(const Settings& read, const Settings& written) {
  EXPECT_EQ(rows_of(read.departments), rows_of(written.departments));
  EXPECT_EQ(read.departments.rows().size(), written.departments.rows().size());
  for (const ContactField& field : kContactFields)
    EXPECT_EQ(read.contact.*field.line, written.contact.*field.line) << field.key;
  EXPECT_EQ(utf8_names_of(read.departments), utf8_names_of(written.departments));
  EXPECT_EQ(read.organisation, written.organisation);
  EXPECT_EQ(read.ldap_base, written.ldap_base);
  EXPECT_EQ(read.list_directory, written.list_directory);
}

TEST(SettingsWriterTest, read_back_the_file_gives_the_settings_it_was_written_from) {
  Settings built_in;
  Settings awkward;  // text that must be escaped, a code that must be quoted
  awkward.list_directory = "/srv/kyn \"list\"\\";
  awkward.contact.name = "Keeper \"K\" \\ Sj\x94";
  awkward.contact.unit = "Tab\there";                 // a department name holds no tab
  awkward.ldap_base = R"(o=KYN \"Nord\"\, AB,c=SE)";  // a DN's own escapes
  // Names and an institution code page 437 lacks some of: the file keeps them whole.
  awkward.departments =
      DepartmentTable({{"hj\x94", "Hjortstation \x99"},
                       {"q-1", "Quote \"here\""},
                       {"pl",
                        "?\xA2"
                        "d?"}},
                      {"Hjortstation \u00D6", "Quote \"here\"", "\u0141\u00F3d\u017A"});
  awkward.contact.institution = "Instytut \x9C?";
  awkward.organisation = "Instytut \u00A3\u0141";
  for (const Settings* settings : {&built_in, &awkward}) {
    const std::string text = settings_file_text(*settings, false);
    SCOPED_TRACE(text);
    expect_same(parse_settings(text, "kyn-list.toml"), *settings);
  }
}

TEST(SettingsWriterTest, the_hosts_file_is_all_comments_that_show_each_built_in_value) {
  const std::string text = settings_file_text(Settings{}, true);
  std::string uncommented;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    EXPECT_TRUE(line.empty() || line.front() == '#') << line;
    // A line of the content has no blank after its "#".
    if (line.size() > 1 && line[1] != ' ') uncommented += std::string(line.substr(1)) + "\n";
  }
  EXPECT_EQ(parse_settings(text, "kyn-list.toml").departments.rows().size(),
            static_cast<std::size_t>(kBuiltInDepartments));
  expect_same(parse_settings(uncommented, "kyn-list.toml"), Settings{});
  EXPECT_NE(uncommented.find("name = \"Directory keeper\""), std::string::npos) << uncommented;
}

}  // namespace
}  // namespace kyn::testing
