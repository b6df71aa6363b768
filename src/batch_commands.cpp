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

#include "lists/census_files.h"
#include "lists/department_table.h"
#include "lists/extraction.h"
#include "lists/list_file.h"
#include "records/file_set.h"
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

// Another run putting its files in place in the directory holds this one
// up for more than a moment.
class WaitingNotice final : public TurnObserver {
 public:
  void waiting_for_another_run() override {
    std::fprintf(
        stderr,
        "kyn-list: waiting for another run in this directory to finish writing its files\n");
  }
};
WaitingNotice waiting_notice;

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

int extract(const CommandLine& command_line) {
  require_list();
  const DepartmentTable& table = built_in_departments();
  for (const std::string& code : command_line.codes) {
    if (!table.knows(code))
      std::fprintf(stderr, "kyn-list: \"%s\" is no known department code; searched anyway\n",
                   cp437::to_utf8(code).c_str());
  }
  AddressLine addresses;
  const std::int32_t hits = extract_departments(command_line.codes, {&addresses}, &waiting_notice);
  if (command_line.print) {
    std::printf("%s\n", cp437::to_utf8(addresses.line()).c_str());
  } else {
    std::printf("%d hits\n", hits);
  }
  return kDone;
}

int census(const CommandLine& command_line) {
  require_list();
  const CensusResult census = take_census(&waiting_notice);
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
    finish_interrupted_replacements(&waiting_notice);
    return finish_output(run_in_directory(command_line));
  } catch (const CommandFailed& failure) {
    std::fprintf(stderr, "kyn-list: %s\n", failure.message.c_str());
  } catch (const std::exception& error) {  // a file error names the file and why
    std::fprintf(stderr, "kyn-list: %s\n", error.what());
  }
  return kFailed;
}

}  // namespace kyn
