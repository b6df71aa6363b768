// The settings file is parsed with toml++, used as a header-only library
// here and nowhere else, so the program needs no library of it at run time.
// Every rule is checked before anything is taken, and the first broken one
// is the fault: a settings file is used whole or not at all.
#include "lists/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

// Both macros must come before the include below, since toml++ reads them while its header is
// compiled. The second leaves out the code that writes TOML; only parsing is needed here.
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "lists/department_code.h"
#include "records/file_error.h"
#include "records/record_file.h"
#include "text/cp437.h"

namespace kyn {
namespace {

// Both the dialogue's "code = name" row and a contact line fit the screen.
constexpr std::size_t kScreenColumns = 80;

// read() parses the text and hands each top-level table to contact() or departments(), which
// return finished values. A broken rule leaves through fail(), so the settings gathered so far are
// dropped with the exception.
class SettingsReader {
 public:
  explicit SettingsReader(std::string_view file_name) : file_name_(file_name) {}

  Settings read(std::string_view text) {
    toml::table file;
    try {
      file = toml::parse(text, file_name_);
    } catch (const toml::parse_error& error) {
      // A syntax error becomes a SettingsFault too, so callers meet one type for every fault in
      // the text.
      fail(error.source(), std::string(error.description()));
    }
    // Starts from the built-in values, so a table left out keeps them, while one that is present
    // replaces its built-in whole, even if it is empty.
    Settings settings;
    for (const auto& [key, node] : file) {
      if (key.str() == "contact") {
        settings.contact = contact(key, node);
      } else if (key.str() == "departments") {
        settings.departments = departments(key, node);
      } else {
        fail(key.source(), std::string(node.is_table() ? "unknown table [" : "unknown key \"") +
                               std::string(key.str()) + (node.is_table() ? "]" : "\"") +
                               ": the file holds [contact] and [departments]");
      }
    }
    return settings;
  }

 private:
  // Must not return: the checks below have no else and rely on it, as table_of() does before it
  // uses as_table(), which is null for any other node.
  [[noreturn]] void fail(const toml::source_region& where, const std::string& what) const {
    throw SettingsFault(file_name_ + ":" + std::to_string(where.begin.line) + ":" +
                        std::to_string(where.begin.column) + ": " + what);
  }

  static std::string quoted(std::string_view text) {
    std::string quoted_text = "\"";
    quoted_text += text;
    quoted_text += '"';
    return quoted_text;
  }

  const toml::table& table_of(const toml::key& key, const toml::node& node) const {
    if (!node.is_table())
      fail(node.source(), quoted(key.str()) + " must be a table: [" + std::string(key.str()) + "]");
    return *node.as_table();
  }

  Contact contact(const toml::key& key, const toml::node& node) const {
    Contact contact;  // a line left out stays empty
    for (const auto& [line_key, value] : table_of(key, node)) {
      const ContactField* field = nullptr;
      for (const ContactField& known : kContactFields)
        if (known.key == line_key.str()) field = &known;
      if (field == nullptr)
        fail(line_key.source(), "unknown contact line " + quoted(line_key.str()) +
                                    ": the lines are name, unit, department, institution, "
                                    "postal_address, country and email");
      const std::string line = text_of(line_key, value, "a contact line");
      // Measured after the conversion, where a character is one byte and one column: "å" counts
      // once here, though it takes two bytes in UTF-8. A line of 80 passes, one of 81 does not.
      if (line.size() > kScreenColumns)
        fail(value.source(), "contact line " + quoted(line_key.str()) + " is " +
                                 std::to_string(line.size()) + " columns long; the screen has 80");
      // field->line is a pointer to a member of Contact, so the matching row of kContactFields
      // decides which string is set.
      contact.*field->line = line;
    }
    return contact;
  }

  DepartmentTable departments(const toml::key& key, const toml::node& node) const {
    std::vector<Department> rows;
    // toml++ keeps a table sorted by key, so rows arrive in that order, not the file's. A key
    // written twice has already failed the parse, as TOML forbids it.
    for (const auto& [code_key, value] : table_of(key, node)) {
      const CodeFault fault = table_code_fault(code_key.str());
      if (fault != CodeFault::kNone)
        fail(code_key.source(),
             quoted(code_key.str()) + ": " + std::string(code_fault_text(fault)));
      Department row{cp437::from_utf8(code_key.str()),
                     text_of(code_key, value, "a department name")};
      // The 3 is for " = ": qrt with the name Hjortronlära takes 3 + 3 + 12 = 18 columns.
      const std::size_t row_width = row.code.size() + 3 + row.name.size();
      if (row_width > kScreenColumns)
        fail(value.source(), quoted(code_key.str()) + ": \"code = name\" is " +
                                 std::to_string(row_width) +
                                 " columns long; the dialogue's row has 80");
      rows.push_back(std::move(row));
    }
    return DepartmentTable(std::move(rows));
  }

  // The string `value` in code page 437.
  std::string text_of(const toml::key& key, const toml::node& value, const char* what) const {
    // A number or date is refused, not turned into text.
    if (!value.is_string())
      fail(value.source(), quoted(key.str()) + ": " + what + " must be a string in quotes");
    return cp437::from_utf8(value.as_string()->get());
  }

  std::string file_name_;
};

// The file's bytes, or nothing when there is no such file.
std::optional<std::string> settings_text(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when a named pipe stands in the file's
  // place; the type check below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw_file_error(errno, "cannot read", path);
  }
  struct stat status {};
  // Asks the open descriptor, not the path, so the file checked is the file read. Any error set
  // here skips the read loop.
  int error = ::fstat(fd, &status) != 0  ? errno
              : S_ISDIR(status.st_mode)  ? EISDIR
              : !S_ISREG(status.st_mode) ? EINVAL
                                         : 0;
  std::string text;
  char buffer[4096];
  while (error == 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      // End of file; a read interrupted by a signal is simply tried again.
      break;
    } else if (errno != EINTR) {
      error = errno;
    }
  }
  ::close(fd);
  // Thrown only after the close, so the descriptor does not leak; the code was saved earlier
  // because close may change errno.
  if (error != 0) throw_file_error(error, "cannot read", path);
  return text;
}

}  // namespace

Settings parse_settings(std::string_view text, std::string_view file_name) {
  return SettingsReader(file_name).read(text);
}

Settings load_settings() {
  const std::filesystem::path path = resolve_file_name(kSettingsFileName);
  const std::optional<std::string> text = settings_text(path);
  // Tests for a missing file, not an empty one: an empty file is parsed and, having no tables,
  // gives the built-in settings as well.
  if (!text) return Settings{};
  return parse_settings(*text, path.filename().string());
}

}  // namespace kyn
