// The settings written out as a file: read back, they are the settings
// written; commented, the file changes nothing.
#include "lists/settings_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lists/settings.h"
#include "text/cp437.h"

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

// Whether `a` and `b` hold the same value in the place of `row`.
bool same_at(const SettingRow& row, const Settings& a, const Settings& b) {
  return std::visit(
      Overloaded{
          [&](Contact Settings::*place) {
            return contact_lines(a.*place) == contact_lines(b.*place);
          },
          [&](DepartmentTable Settings::*place) {
            return rows_of(a.*place) == rows_of(b.*place) &&
                   utf8_names_of(a.*place) == utf8_names_of(b.*place);
          },
          [&](std::string Settings::*place) { return a.*place == b.*place; },
          [&](std::filesystem::path Settings::*place) { return a.*place == b.*place; },
          [&](AsWritten as_written) { return a.*as_written.member == b.*as_written.member; },
          [&](bool Settings::*place) { return a.*place == b.*place; },
      },
      row.place);
}

// The row of `table` that keeps its `key` a second time as the file
// wrote it, or none.
const AsWritten* kept_as_written(std::string_view table, std::string_view key) {
  for (const SettingRow& row : setting_rows())
    if (row.table == table && row.key == key)
      if (const AsWritten* kept = std::get_if<AsWritten>(&row.place)) return kept;
  return nullptr;
}

// The contact line that `row`, a line kept as written, keeps.
std::string Contact::*kept_line(const SettingRow& row) {
  for (const ContactField& field : kContactFields)
    if (field.key == row.key) return field.line;
  return nullptr;
}

// `settings` with a value other than its built-in one in the place of
// `row`, one the file may hold; a line of a table that is kept twice is
// given the same text in both places, as a file gives it.
void give_a_value_of_its_own(const SettingRow& row, Settings& settings) {
  std::visit(Overloaded{
                 [&](Contact Settings::*place) {
                   for (const ContactField& field : kContactFields) {
                     (settings.*place).*field.line = "Own " + std::string(field.key);
                     if (const AsWritten* kept = kept_as_written(row.table, field.key))
                       settings.*kept->member = "Own " + std::string(field.key);
                   }
                 },
                 [&](DepartmentTable Settings::*place) {
                   settings.*place =
                       DepartmentTable({{"hj\x94", "Hjortstation \x99"}, {"q-1", "Q"}},
                                       {"Hjortstation \u00D6", "Q"});
                 },
                 [&](std::string Settings::*place) { settings.*place = std::string(row.example); },
                 [&](std::filesystem::path Settings::*place) { settings.*place = row.example; },
                 [&](AsWritten as_written) {
                   ASSERT_NE(kept_line(row), nullptr) << "a line of the contact";
                   settings.*as_written.member = "Instytut \u0141\u00F3d\u017A";
                   settings.contact.*kept_line(row) = cp437::from_utf8(settings.*as_written.member);
                 },
                 [&](bool Settings::*place) { settings.*place = !(settings.*place); },
             },
             row.place);
}

// The writer and the reader go by the same rows: a setting added to them
// is written, and read back as it was written, or this fails.
TEST(SettingsWriterTest, every_setting_is_written_and_read_back_as_it_was) {
  for (const SettingRow& row : setting_rows()) {
    SCOPED_TRACE("[" + std::string(row.table) + "] " + std::string(row.key));
    const bool a_line = std::holds_alternative<std::string Settings::*>(row.place) ||
                        std::holds_alternative<std::filesystem::path Settings::*>(row.place);
    if (a_line && row.example.empty()) {
      ADD_FAILURE() << "its row has no example: a value the file may hold, not the built-in one";
      continue;
    }
    Settings written;
    give_a_value_of_its_own(row, written);
    ASSERT_FALSE(same_at(row, written, Settings{})) << "its example is its built-in value";
    const std::string text = settings_file_text(written, false);
    SCOPED_TRACE(text);
    const Settings read = parse_settings(text, "kyn-list.toml");
    EXPECT_TRUE(same_at(row, read, written));
    for (const SettingRow& other : setting_rows()) {
      if (other.table == row.table) continue;  // which may share its lines
      EXPECT_TRUE(same_at(other, read, Settings{})) << other.key;
    }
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
