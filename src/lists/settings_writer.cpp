/*
 * Builds the text of a settings file from a Settings value by walking setting_rows() in order.
 * settings_file_text opens a table header whenever the row's table changes, and write_row picks
 * the form of the lines by the kind of member the row points to. All output gathers in one
 * SettingsWriter, which alone decides whether content lines are commented out. toml_key and
 * toml_string give the quoting, here and for callers outside.
 */
#include "lists/settings_writer.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <variant>

#include "lists/settings_file.h"
#include "text/cp437.h"
#include "text/quoted_text.h"

namespace kyn {

std::string toml_string(std::string_view utf8) {
  return backslash_quoted(utf8, ControlCharacters::kEscaped);
}

std::string toml_key(std::string_view utf8) {
  // An empty key has no bare form, so it starts out as not bare and comes out as a pair of quotes.
  bool bare = !utf8.empty();
  for (const char c : utf8)
    bare = bare && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-');
  // A dot forces the quotes: a.b written bare would be read as key b inside table a.
  return bare ? std::string(utf8) : toml_string(utf8);
}

namespace {

class SettingsWriter {
 public:
  explicit SettingsWriter(bool commented) : commented_(commented) {}

  // A line of the file's content: "#" before it when commented, as a
  // file of defaults shows them.
  void line(std::string_view text = {}) {
    // No blank follows this "#", while note() writes "# ": that difference is how a reader tells a
    // key to uncomment from prose. Empty lines stay empty.
    if (commented_ && !text.empty()) text_ += '#';
    text_ += text;
    text_ += '\n';
  }
  // A line of prose, a comment either way.
  void note(std::string_view text) {
    text_ += "# ";
    text_ += text;
    text_ += '\n';
  }
  void key(std::string_view key_utf8, std::string_view value_utf8) {
    line(toml_key(key_utf8) + " = " + toml_string(value_utf8));
  }
  // Moves the text out, so it is the last call on a writer.
  std::string take() { return std::move(text_); }

 private:
  bool commented_;
  std::string text_;
};

// The row that keeps `key` of `table` a second time as the file wrote it,
// or none.
const AsWritten* as_written(std::string_view table, std::string_view key) {
  for (const SettingRow& row : setting_rows())
    if (row.table == table && row.key == key)
      if (const AsWritten* found = std::get_if<AsWritten>(&row.place)) return found;
  return nullptr;
}

// The lines of `row` of `settings`.
void write_row(const SettingRow& row, const Settings& settings, SettingsWriter& out) {
  // With no newline left, find gives npos and min turns it into the size. For "a\nb" the passes
  // write "a" (0 to 1) and "b" (2 to 3), then at is 4 and the loop ends. An empty note writes
  // nothing.
  for (std::size_t at = 0; at < row.note.size();) {
    const std::size_t end = std::min(row.note.find('\n', at), row.note.size());
    out.note(row.note.substr(at, end - at));
    at = end + 1;
  }
  std::visit(Overloaded{
                 [&](Contact Settings::*place) {
                   for (const ContactField& field : kContactFields) {
                     // A line the file's text of which is kept: code page
                     // 437 may lack some of it.
                     const AsWritten* kept = as_written(row.table, field.key);
                     out.key(field.key, kept != nullptr
                                            ? settings.*kept->member
                                            : cp437::to_utf8((settings.*place).*field.line));
                   }
                 },
                 [&](DepartmentTable Settings::*place) {
                   const DepartmentTable& table = settings.*place;
                   for (std::size_t i = 0; i < table.rows().size(); ++i)
                     out.key(cp437::to_utf8(table.rows()[i].code), table.utf8_name(i));
                 },
                 [&](std::string Settings::*place) {
                   // A line with no value shows its example.
                   if ((settings.*place).empty())
                     out.note(toml_key(row.key) + " = " + toml_string(row.example));
                   else
                     out.key(row.key, settings.*place);
                 },
                 [&](std::filesystem::path Settings::*place) {
                   const std::filesystem::path& path = settings.*place;
                   // An empty path goes out through note(), so its example stays a comment even in
                   // a file written uncommented.
                   if (path.empty())
                     out.note(toml_key(row.key) + " = " + toml_string(row.example));
                   else
                     out.key(row.key, path.string());
                 },
                 [&](AsWritten) {},  // written with its table
                 [&](bool Settings::*place) {
                   // Written through line(), since key() would put quotes around the value and
                   // make the boolean a string.
                   out.line(toml_key(row.key) + " = " + (settings.*place ? "true" : "false"));
                 },
             },
             row.place);
}

}  // namespace

std::string settings_file_text(const Settings& settings, bool commented) {
  SettingsWriter out(commented);
  out.note("The settings of kyn-list. The first there is of kyn-list.toml in the");
  out.note("working directory, ~/.config/kyn-list/kyn-list.toml and");
  out.note(std::string(kSystemSettingsDirectory) + "/" + kSettingsFileName +
           " is used, whole: a table left out keeps its");
  out.note("built-in value. Text is UTF-8.");
  if (commented) {
    out.note("Each line that begins with \"#\" and no blank shows a key with its");
    out.note("built-in value: take the \"#\" off a table's lines to change them.");
  }
  // Starts empty, so the first named table gets its header. Rows of one table must stand together
  // in setting_rows(): a table met again later would get a second header, which TOML forbids.
  std::string_view table;
  for (const SettingRow& row : setting_rows()) {
    // Skipped before the header check, so such a row never opens a table by itself.
    if (std::holds_alternative<AsWritten>(row.place)) continue;
    if (row.table != table) {
      out.line();
      std::string header = "[";
      header += row.table;
      out.line(header + "]");
      table = row.table;
    }
    write_row(row, settings, out);
  }
  return out.take();
}

}  // namespace kyn
