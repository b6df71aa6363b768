#include "lists/settings_writer.h"

#include <cstdio>
#include <string_view>

#include "lists/settings_file.h"
#include "text/cp437.h"

namespace kyn {
namespace {

// A basic string of the settings file: quotes, backslashes and control
// characters escaped.
std::string quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A key as it is written bare where the file's rules allow it.
std::string key_text(std::string_view utf8) {
  bool bare = !utf8.empty();
  for (const char c : utf8)
    bare = bare && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-');
  return bare ? std::string(utf8) : quoted(utf8);
}

class SettingsWriter {
 public:
  explicit SettingsWriter(bool commented) : commented_(commented) {}

  // A line of the file's content: "#" before it when commented, as a
  // file of defaults shows them.
  void line(std::string_view text = {}) {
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
    line(key_text(key_utf8) + " = " + quoted(value_utf8));
  }
  std::string take() { return std::move(text_); }

 private:
  bool commented_;
  std::string text_;
};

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
  out.line();
  out.line("[list]");
  out.note("Where E-MAIL.KYN and its KYN-LIST.RND are; left out: the working");
  out.note("directory. The result files always go in the working directory.");
  if (settings.list_directory.empty())
    out.note("directory = \"/srv/kyn\"");
  else
    out.key("directory", settings.list_directory.string());
  out.line();
  out.line("[contact]");
  out.note("Whom the screens name for the list and the program.");
  for (const ContactField& field : kContactFields) {
    // The institution as the file wrote it: code page 437 may lack some of it.
    const bool institution = field.line == &Contact::institution;
    out.key(field.key,
            institution ? settings.organisation : cp437::to_utf8(settings.contact.*field.line));
  }
  out.line();
  out.line("[ldap]");
  out.note("Where the extraction's LDIF puts each department's entries.");
  out.key("base", settings.ldap_base);
  out.line();
  out.line("[departments]");
  out.note("code = name: the department of every address \"...@code.\"; this table");
  out.note("replaces the built-in one whole.");
  const std::vector<Department>& rows = settings.departments.rows();
  for (std::size_t row = 0; row < rows.size(); ++row)
    out.key(cp437::to_utf8(rows[row].code), settings.departments.utf8_name(row));
  return out.take();
}

}  // namespace kyn
