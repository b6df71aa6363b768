// Messages go to stderr and begin "kyn-list: ", as every error of the
// program does; what a command made goes to stdout, in UTF-8 with plain line
// ends for the terminal or the pipe it goes to (the files themselves stay
// code page 437 with CR LF).
#include "batch_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "lists/census_files.h"
#include "lists/department_table.h"
#include "lists/extraction.h"
#include "lists/list_check.h"
#include "lists/list_file.h"
#include "lists/settings.h"
#include "records/record_file.h"
#include "records/replacement_file.h"
#include "text/blank_trim.h"
#include "text/cp437.h"

namespace kyn {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

struct CommandFailed {
  std::string message;
};

// As the screens judge it: a list file of 5000 bytes or fewer holds no
// list yet. Checked without opening it, which would make an empty one.
void require_list() {
  if (holds_a_list(existing_file_size(kListFileName).value_or(0))) return;
  throw CommandFailed{std::string(kListFileName) +
                      " is missing or too short (5000 bytes or fewer): make it with "
                      "kyn-list --convert"};
}

int convert() {
  const std::optional<std::int64_t> text_size = existing_file_size(kTextListName);
  if (!text_size) throw CommandFailed{std::string("no ") + kTextListName + " to convert"};
  if (*text_size == 0) throw CommandFailed{std::string(kTextListName) + " is empty"};
  ReplacementFile list(kListFileName);
  const std::int32_t records = convert_text_list(resolve_file_name(kTextListName), list);
  list.commit();
  std::printf("%d records in %s\n", records, kListFileName);
  return kDone;
}

// The addresses of the hits joined by ", " on one line, as "KYN-DEPT.CC"
// holds them without its line ends.
class AddressLine final : public ExtractionWriter {
 public:
  void write_hit(const ExtractionHit& hit) override {
    if (!line_.empty()) line_ += ", ";
    line_ += trim_blanks(hit.record);
  }
  const std::string& line() const { return line_; }

 private:
  std::string line_;
};

int extract(const CommandLine& command_line, const DepartmentTable& table) {
  require_list();
  for (const std::string& code : command_line.codes) {
    if (!table.knows(code))
      std::fprintf(stderr, "kyn-list: \"%s\" is no known department code; searched anyway\n",
                   cp437::to_utf8(code).c_str());
  }
  AddressLine addresses;
  const std::int32_t hits = extract_departments(command_line.codes, {&addresses});
  if (command_line.print) {
    std::printf("%s\n", cp437::to_utf8(addresses.line()).c_str());
  } else {
    std::printf("%d hits\n", hits);
  }
  return kDone;
}

int census(const CommandLine& command_line) {
  require_list();
  const CensusResult census = take_census();
  if (command_line.print) {
    for (std::size_t at = 0; at < census.report.size();) {
      const std::size_t end = census.report.find("\r\n", at);
      std::printf("%s\n", cp437::to_utf8(census.report.substr(at, end - at)).c_str());
      at = end == std::string::npos ? census.report.size() : end + 2;
    }
  } else {
    std::printf("%d departments, %d employees\n", census.departments, census.employees);
  }
  return kDone;
}

// One line a department, "code<TAB>name" in UTF-8, in the byte order of
// the UTF-8 codes; rows of the same code keep their order in the table.
int departments(const DepartmentTable& table) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const Department& row : table.rows())
    lines.emplace_back(cp437::to_utf8(row.code), cp437::to_utf8(row.name));
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [code, name] : lines) std::printf("%s\t%s\n", code.c_str(), name.c_str());
  return kDone;
}

// Each finding as "E-MAIL.KYN:LINE: what is wrong", the form compilers and
// grep -n use, so that an editor can step through them.
class PrintedFindings final : public ListFindings {
 public:
  explicit PrintedFindings(std::string file_name) : file_name_(std::move(file_name)) {}
  void found(std::int32_t line, std::string_view message) override {
    std::printf("%s:%d: %.*s\n", file_name_.c_str(), line, static_cast<int>(message.size()),
                message.data());
  }

 private:
  std::string file_name_;
};

// 0 when the list is clean, 1 with a finding; 2, as for a usage error, when
// there is no list to check, so that a script can tell "something wrong in
// it" from "not checked".
int check(const DepartmentTable& table) {
  constexpr int kClean = 0;
  constexpr int kFindings = 1;
  constexpr int kNotChecked = 2;
  const std::optional<std::int64_t> text_size = existing_file_size(kTextListName);
  if (!text_size || *text_size == 0) {
    std::fprintf(
        stderr, "kyn-list: %s\n",
        (std::string(kTextListName) + (text_size ? " is empty" : " is not here to check")).c_str());
    return kNotChecked;
  }
  const std::filesystem::path text_path = resolve_file_name(kTextListName);
  PrintedFindings findings(text_path.filename().string());
  try {
    return check_text_list(text_path, table, findings) == 0 ? kClean : kFindings;
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "kyn-list: %s\n", error.what());
    return kNotChecked;
  }
}

int run_in_directory(const CommandLine& command_line, const Settings& settings) {
  switch (command_line.action) {
    case ProgramAction::kConvert:
      return convert();
    case ProgramAction::kExtract:
      return extract(command_line, settings.departments);
    case ProgramAction::kCensus:
      return census(command_line);
    case ProgramAction::kDepartments:
      return departments(settings.departments);
    case ProgramAction::kCheck:
      return check(settings.departments);
    default:
      return answer_command_line(command_line);
  }
}

}  // namespace

int run_batch_command(const CommandLine& command_line) {
  try {
    // Every command takes up the settings file first: a fault in it stops
    // the command before it writes anything.
    const Settings settings = load_settings();
    return finish_output(run_in_directory(command_line, settings));
  } catch (const CommandFailed& failure) {
    std::fprintf(stderr, "kyn-list: %s\n", failure.message.c_str());
  } catch (const std::exception& error) {  // a file error names the file and why
    std::fprintf(stderr, "kyn-list: %s\n", error.what());
  }
  return kFailed;
}

}  // namespace kyn
