// Messages go to stderr and begin "kyn-list: ", as every error of the
// program does, with any text from outside in them shown visibly escaped
// where it would steer the terminal; what a command made goes to stdout,
// in UTF-8 with plain line ends for the terminal or the pipe it goes to
// (the files themselves stay code page 437 with CR LF).
#include "batch_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "console/utf8_locale.h"
#include "exit_status.h"
#include "lists/census/census_files.h"
#include "lists/census/census_formats.h"
#include "lists/department_table.h"
#include "lists/extraction.h"
#include "lists/formats/extraction_formats.h"
#include "lists/list_check.h"
#include "lists/list_conversion.h"
#include "lists/list_location.h"
#include "lists/list_query.h"
#include "lists/mail_address.h"
#include "lists/set_files.h"
#include "lists/settings.h"
#include "records/file_set.h"
#include "records/record_file.h"
#include "records/replacement_file.h"
#include "text/cp437.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

struct CommandFailed {
  std::string message;
};

// A message on stderr.
void say(const std::string& message, std::FILE* to = stderr) {
  std::fprintf(to, "kyn-list: %s\n", visible_text(message).c_str());
}

// What a list of `lines` lines lacks, said in the terms of the text list.
std::string too_short(std::int64_t lines) {
  return std::to_string(lines) + (lines == 1 ? " line" : " lines") +
         ": the screens and commands need a list of more than " +
         std::to_string(kFewestListLines - 1) + " lines (" + kListFileName + " over " +
         std::to_string(kSmallestListBytes) + " bytes)";
}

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

// What the start found and would not do (a journal refused), on stderr.
void tell(const std::optional<std::string>& notice) {
  if (notice) say(*notice);
}

// The list the settings name, and which KYN-LIST.RND of it is read.
ListLocation list_in_force(const Settings& settings) {
  return locate_list(settings.list_directory);
}

// As the screens judge it: a list file of 5000 bytes or fewer holds no
// list yet. Checked without opening it, which would make an empty one.
// The user's own copy of a list in a directory they may not write is made
// again first when it is out of date.
void require_list(ListLocation& location) {
  if (location.own_copy && !own_copy_current(location)) make_own_copy(location, &waiting_notice);
  const std::optional<std::int64_t> size = existing_file_size(location.list_file.string());
  if (!size && !existing_file_size(location.text_list.string()))
    throw CommandFailed{location.text_list.string() + " is missing: there is no list to read"};
  if (!size)
    throw CommandFailed{location.list_file.string() + " is missing: make it from " +
                        location.text_list.string() + " with kyn-list --convert"};
  if (holds_a_list(*size)) return;
  throw CommandFailed{location.list_file.string() + " holds " +
                      too_short(*size / RecordFile::kRecordLength)};
}

}  // namespace

// The list's own KYN-LIST.RND, made by the one who may write its
// directory; runs there take turns, so readers see the earlier file or
// the new one.
int run_convert(const CommandLine&, const Settings& settings) {
  const ListLocation location = list_in_force(settings);
  const std::filesystem::path& text_path = location.text_list;
  switch (take_stock_of_text_list(text_path)) {
    case TextListState::kMissing:
      throw CommandFailed{"no " + text_path.string() + " to convert"};
    case TextListState::kEmpty:
      throw CommandFailed{text_path.string() + " is empty, and is removed"};
    case TextListState::kPresent:
      break;
  }
  ReplacementSet files(set_file_names());
  ReplacementFile& list = files.add(location.shared_list.string());
  const std::int32_t records = convert_text_list(text_path, list);
  files.commit(&waiting_notice);
  std::printf("%d records in %s\n", records, location.shared_list.c_str());
  if (records < kFewestListLines) say(text_path.string() + " holds " + too_short(records));
  return exit_status::kDone;
}

namespace {

// Words typed on the command line are text in the user's locale, as keys
// typed in the dialogue are: in a UTF-8 locale they are turned into code
// page 437 the same way.
std::vector<std::string> in_code_page(const std::vector<std::string>& typed) {
  if (!character_type_is_utf8()) return typed;
  std::vector<std::string> words;
  for (const std::string& word : typed) words.push_back(cp437::from_utf8(word));
  return words;
}

// Whether the list file in force was made before its text list changed:
// the list file is only made again by itself while it is small, and a
// changed text list is taken up when the user asks. The user's own copy is
// never out of date here.
bool list_changed(const ListLocation& location) {
  return !location.own_copy && text_list_newer_than_list(location.text_list, location.list_file);
}

void say_if_the_list_changed(const ListLocation& location) {
  if (list_changed(location)) say(kListChangedMessage);
}

// What a command prints, held in a temporary file until it is printed
// whole on stdout.
class StagedOutput {
 public:
  StagedOutput() : file_(std::tmpfile()) {
    if (file_ == nullptr)
      throw CommandFailed{std::string("cannot make a temporary file: ") + std::strerror(errno)};
  }
  ~StagedOutput() { std::fclose(file_); }
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  std::FILE* file() { return file_; }
  void print() {
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
      throw CommandFailed{std::string("cannot read back the answer: ") + std::strerror(errno)};
    char block[64 * 1024];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file_)) > 0)
      std::fwrite(block, 1, got, stdout);
  }

 private:
  std::FILE* file_;
};

}  // namespace

int run_extract(const CommandLine& command_line, const Settings& settings) {
  const ListLocation location = list_in_force(settings);
  const std::filesystem::path& list_file = location.list_file;
  const DepartmentTable& table = settings.departments;
  const std::vector<std::string> codes = in_code_page(command_line.codes);
  for (const std::string& code : codes) {
    if (!table.knows(code))
      say("\"" + cp437::to_utf8(code) + "\" is no known department code; searched anyway");
  }
  if (command_line.format.empty()) {
    std::printf("%d hits%s\n", extract_departments(codes, {}, &waiting_notice, location.list_file),
                list_named_in(location).c_str());
    return exit_status::kDone;
  }
  // The hits are printed once the files are in place, so a run that fails
  // to put them there prints nothing but its message.
  StagedOutput staged;
  const std::unique_ptr<FormatWriter> printer =
      make_format_writer(command_line.format, staged.file(), codes, FormatSettings(settings));
  extract_departments(codes, {printer.get()}, &waiting_notice, list_file);
  staged.print();
  for (const std::string& note : printer->notes()) say(note);
  if (printer->found_any()) return exit_status::kDone;
  say("nothing found");
  return exit_status::kNothingFound;
}

int run_census(const CommandLine& command_line, const Settings& settings) {
  const ListLocation location = list_in_force(settings);
  ListFile list;
  list.open(location.list_file);
  QuietCensusProgress quiet;
  const CensusResult census = take_census(list, quiet, &waiting_notice);
  if (const CensusFormat* format = format_named(census_formats(), command_line.format)) {
    format->make(stdout, census);
  } else {
    std::printf("%d departments, %d employees%s\n", census.departments, census.employees,
                list_named_in(location).c_str());
  }
  return exit_status::kDone;
}

// What a mail program's answer says in its first line, besides the count:
// the notices another command gives on stderr.
std::vector<std::string> first_line_notices;

// The answer a mail program's query command gives: a line for the user,
// then "address TAB name TAB department" for each entry found. The mail
// program shows the first line as its status and lets stderr through onto
// its screen, so whatever the user should read goes into that line.
int run_query(const CommandLine& command_line, const Settings& settings) {
  std::string asked;
  for (const std::string& text : command_line.texts) asked += (asked.empty() ? "" : " ") + text;
  // The words as typed are the only text of the answer that does not come
  // from the list, whose glyphs are all drawn as themselves.
  asked = visible_text(asked);
  const ListLocation location = list_in_force(settings);
  const std::vector<ListEntry> entries =
      query_list(in_code_page(command_line.texts), location.list_file);
  if (list_changed(location)) first_line_notices.emplace_back(kListChangedMessage);
  if (!location.directory.empty()) first_line_notices.push_back(list_named_in(location).substr(1));
  std::string changed;  // the notices, in brackets after the count
  for (const std::string& notice : first_line_notices)
    changed += (changed.empty() ? " (" : "; ") + visible_text(notice);
  if (!changed.empty()) changed += ")";
  if (entries.empty()) {
    if (asked.empty())
      std::printf("No entry in the list%s\n", changed.c_str());
    else
      std::printf("No entry holds %s%s\n", asked.c_str(), changed.c_str());
    return exit_status::kNoEntryHolds;
  }
  if (asked.empty())
    std::printf("%zu %s in the list%s\n", entries.size(), entries.size() == 1 ? "entry" : "entries",
                changed.c_str());
  else
    std::printf("%zu %s %s%s\n", entries.size(),
                entries.size() == 1 ? "entry holds" : "entries hold", asked.c_str(),
                changed.c_str());
  // The mail program reads the address as an address: a local part it
  // would misread goes out quoted.
  for (const ListEntry& entry : entries) {
    const std::string address = cp437::to_utf8(entry.address);
    std::printf("%s\t%s\t%s\n", query_address(address).c_str(),
                cp437::to_utf8(entry.name).c_str(), cp437::to_utf8(entry.department).c_str());
  }
  return exit_status::kDone;
}

// One line a department, "code<TAB>name" in UTF-8, in the byte order of
// the UTF-8 codes; rows of the same code keep their order in the table.
int run_departments(const CommandLine&, const Settings& settings) {
  std::vector<std::pair<std::string, std::string>> lines;
  const DepartmentTable& table = settings.departments;
  for (std::size_t row = 0; row < table.rows().size(); ++row)
    lines.emplace_back(cp437::to_utf8(table.rows()[row].code), table.utf8_name(row));
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [code, name] : lines) std::printf("%s\t%s\n", code.c_str(), name.c_str());
  return exit_status::kDone;
}

namespace {

// Each finding as "E-MAIL.KYN:LINE: what is wrong", the form compilers and
// grep -n use, so that an editor can step through them; a finding about the
// whole list as "E-MAIL.KYN: what is wrong".
class PrintedFindings final : public ListFindings {
 public:
  explicit PrintedFindings(const std::string& file_name) : file_name_(visible_text(file_name)) {}
  void found(std::int32_t line, std::string_view message) override {
    std::printf("%s:%d: %s\n", file_name_.c_str(), line, visible_text(message).c_str());
  }
  void found_in_list(std::string_view message) override {
    std::printf("%s: %s\n", file_name_.c_str(), visible_text(message).c_str());
  }

 private:
  std::string file_name_;
};

}  // namespace

// 0 when the list and the settings file are clean, 1 with a finding; 2, as
// for a usage error, when there is no list to check or the settings file
// cannot be used, so that a script can tell "something wrong in it" from
// "not checked" and from "the screens and commands would refuse to start".
// The check reads the settings file itself, as one more thing to check: a
// fault in it is the first finding, at its line and column, and the list
// is then checked all the same, its codes aside, since no department table
// is in force.
int run_check(const CommandLine&, const Settings&) {
  std::optional<Settings> settings;
  try {
    settings = load_settings();
  } catch (const SettingsFault& fault) {
    std::printf("%s\n", visible_text(fault.what()).c_str());
  } catch (const std::system_error& error) {
    say(error.what());
  }
  // The check only reads: it answers from the files as they are. Without
  // settings to say where the list is, the working directory's.
  const ListLocation location = list_in_force(settings.value_or(Settings{}));
  if (settings) {
    tell(tidy_before_reading(set_file_names()));
    remove_abandoned_list_replacements(location);
  }
  const std::filesystem::path& text_path = location.text_list;
  const std::optional<std::int64_t> text_size = existing_file_size(text_path.string());
  if (!text_size || *text_size == 0) {
    say(text_path.string() + (text_size ? " is empty" : " is not here to check"));
    return exit_status::kNotChecked;
  }
  // Named as the user would open it: with its directory when it is not here.
  PrintedFindings findings(text_path.string());
  try {
    const std::int64_t found =
        check_text_list(text_path, settings ? &settings->departments : nullptr, findings);
    if (!settings) return exit_status::kNotChecked;
    return found == 0 ? exit_status::kDone : exit_status::kFindings;
  } catch (const std::system_error& error) {
    say(error.what());
    return exit_status::kNotChecked;
  }
}

int run_command(const CommandLine& command_line) {
  if (command_line.usage_error()) return answer_usage_error(command_line);
  const Command& command = *command_line.command;
  if (!command.needs_settings) return finish_output(command.run(command_line, Settings{}));
  // A mail program shows the query's first line, and paints its stderr over
  // the screen: such a command's failure is that line.
  std::FILE* const messages = command.answers_a_mail_program ? stdout : stderr;
  try {
    // A fault in the settings file stops the command before it writes
    // anything. Then a set of files a killed run left half in place is
    // finished, before anything reads them.
    // The list's directory and the user's own copies are tidied likewise.
    const Settings settings = load_settings();
    // A command that only reads the files answers from them as they are:
    // it never waits for another run, nor fails for what it may not tidy.
    // A mail program's answer has no room for a notice of that.
    const std::optional<std::string> notice =
        command.section != HelpSection::kWritesFiles
            ? tidy_before_reading(set_file_names())
            : finish_interrupted_replacements(set_file_names(), &waiting_notice);
    if (!command.answers_a_mail_program)
      tell(notice);
    else if (notice)
      first_line_notices.push_back(*notice);
    ListLocation location = list_in_force(settings);
    remove_abandoned_list_replacements(location);
    if (command.needs_list) {
      require_list(location);
      // A mail program's answer says so in its first line.
      if (!command.answers_a_mail_program) {
        tell(location.notice);
        say_if_the_list_changed(location);
      } else if (location.notice) {
        first_line_notices.push_back(*location.notice);
      }
    }
    return finish_output(command.run(command_line, settings));
  } catch (const CommandFailed& failure) {
    say(failure.message, messages);
  } catch (const std::exception& error) {  // a file error names the file and why
    say(error.what(), messages);
  }
  if (command.answers_a_mail_program) finish_output(exit_status::kFailed);
  return exit_status::kFailed;
}

}  // namespace kyn
