// Messages go to stderr and begin "kyn-list: ", as every error of the
// program does; what a command made goes to stdout, in UTF-8 with plain line
// ends for the terminal or the pipe it goes to (the files themselves stay
// code page 437 with CR LF).
#include "batch_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "console/utf8_locale.h"
#include "lists/census_files.h"
#include "lists/department_table.h"
#include "lists/extraction.h"
#include "lists/list_file.h"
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

constexpr std::int64_t kFewestListLines = kSmallestListBytes / RecordFile::kRecordLength + 1;

// What a list of `lines` lines lacks, said in the terms of the text list.
std::string too_short(std::int64_t lines) {
  return std::to_string(lines) + (lines == 1 ? " line" : " lines") +
         ": the screens and commands need a list of more than " +
         std::to_string(kFewestListLines - 1) + " lines (" + kListFileName + " over " +
         std::to_string(kSmallestListBytes) + " bytes)";
}

// As the screens judge it: a list file of 5000 bytes or fewer holds no
// list yet. Checked without opening it, which would make an empty one.
void require_list() {
  const std::optional<std::int64_t> size = existing_file_size(kListFileName);
  if (!size)
    throw CommandFailed{std::string(kListFileName) + " is missing: make it from " + kTextListName +
                        " with kyn-list --convert"};
  if (holds_a_list(*size)) return;
  throw CommandFailed{std::string(kListFileName) + " holds " +
                      too_short(*size / RecordFile::kRecordLength)};
}

int convert() {
  const std::filesystem::path text_path = resolve_file_name(kTextListName);
  switch (take_stock_of_text_list(text_path)) {
    case TextListState::kMissing:
      throw CommandFailed{std::string("no ") + kTextListName + " to convert"};
    case TextListState::kEmpty:
      throw CommandFailed{text_path.string() + " is empty, and is removed"};
    case TextListState::kPresent:
      break;
  }
  ReplacementFile list(kListFileName);
  const std::int32_t records = convert_text_list(text_path, list);
  list.commit();
  std::printf("%d records in %s\n", records, kListFileName);
  if (records < kFewestListLines)
    std::fprintf(stderr, "kyn-list: %s holds %s\n", text_path.c_str(), too_short(records).c_str());
  return kDone;
}

// Codes typed on the command line are text in the user's locale, as keys
// typed in the dialogue are: in a UTF-8 locale they are turned into code
// page 437 the same way.
std::vector<std::string> codes_in_code_page(const std::vector<std::string>& typed) {
  if (!character_type_is_utf8()) return typed;
  std::vector<std::string> codes;
  for (const std::string& code : typed) codes.push_back(cp437::from_utf8(code));
  return codes;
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

int extract(const CommandLine& command_line) {
  require_list();
  const DepartmentTable& table = built_in_departments();
  const std::vector<std::string> codes = codes_in_code_page(command_line.codes);
  for (const std::string& code : codes) {
    if (!table.knows(code))
      std::fprintf(stderr, "kyn-list: \"%s\" is no known department code; searched anyway\n",
                   cp437::to_utf8(code).c_str());
  }
  AddressLine addresses;
  const std::int32_t hits = extract_departments(codes, {&addresses});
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

int run_in_directory(const CommandLine& command_line) {
  switch (command_line.action) {
    case ProgramAction::kConvert:
      return convert();
    case ProgramAction::kExtract:
      return extract(command_line);
    case ProgramAction::kCensus:
      return census(command_line);
    default:
      return answer_command_line(command_line);
  }
}

}  // namespace

int run_batch_command(const CommandLine& command_line) {
  try {
    return finish_output(run_in_directory(command_line));
  } catch (const CommandFailed& failure) {
    std::fprintf(stderr, "kyn-list: %s\n", failure.message.c_str());
  } catch (const std::exception& error) {  // a file error names the file and why
    std::fprintf(stderr, "kyn-list: %s\n", error.what());
  }
  return kFailed;
}

}  // namespace kyn
