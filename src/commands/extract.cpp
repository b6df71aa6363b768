/*
 * Searches the mail list for department codes and reports the hits. check_codes judges the typed
 * operands; run_extract turns them into code page text, finds the list in force and hands both to
 * extract_departments. Without a format the answer is a hit count on stdout. With one, a format
 * writer collects the hits in a staged file, which is printed after the extraction returns.
 * kExtractCommand ties these functions to the option's name and help texts.
 */
#include "commands/extract.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/base/command_line.h"
#include "commands/base/command_output.h"
#include "commands/base/exit_status.h"
#include "commands/base/list_in_force.h"
#include "commands/base/staged_output.h"
#include "commands/base/typed_text.h"
#include "lists/department_code.h"
#include "lists/department_table.h"
#include "lists/extraction.h"
#include "lists/formats/extraction_formats.h"
#include "lists/list_location.h"
#include "lists/settings.h"
#include "text/cp437.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

// As the extraction's dialogue judges them.
std::string check_codes(const CommandLine& line) {
  // Taken from the command's own record, which the header declares extern, so the messages follow
  // a change of .name.
  const std::string name(kExtractCommand.name);
  const std::string most = std::to_string(kMostDepartmentCodes);
  if (line.codes.empty()) return name + " needs 1 to " + most + " department codes";
  if (line.codes.size() > static_cast<std::size_t>(kMostDepartmentCodes))
    return name + " takes no more than " + most + " department codes";
  // The first code that code_fault objects to ends the check and is quoted in the message; an
  // empty result means the codes are accepted.
  for (const std::string& code : line.codes) {
    if (code_fault(code) != CodeFault::kNone)
      return "a department code may not hold \"@\" or \".\": \"" + code + "\"";
  }
  return "";
}

// Built anew at each call, so a format added to extraction_formats() reaches the help without an
// edit here.
std::string formats_in_help() {
  return formats_listed(extraction_formats());
}

int run_extract(const CommandContext& context) {
  const Settings& settings = *context.settings;
  const ListLocation location = list_in_force(settings);
  const std::filesystem::path& list_file = location.list_file;
  const DepartmentTable& table = settings.departments;
  // The table and the search take code page 437 bytes, not the text as typed; the notice below
  // converts back to UTF-8.
  const std::vector<std::string> codes = in_code_page(context.line.codes);
  for (const std::string& code : codes) {
    // An unknown code costs a notice and nothing more: it stays in codes and is searched with the
    // rest.
    if (table.knows(code)) continue;
    std::string notice = "\"";
    notice += cp437::to_utf8(code);
    notice += "\" is no known department code; searched anyway";
    context.output.notice(notice);
  }
  if (context.line.format.empty()) {
    // No writers are passed, so the returned count is what gets printed. No hits prints "0 hits"
    // and still ends with kDone, unlike the format branch.
    const int hits = extract_departments(codes, {}, &context.output, list_file);
    std::printf("%d hits%s\n", hits, visible_text(list_named_in(location)).c_str());
    return exit_status::kDone;
  }
  // The hits are printed once the files are in place.
  StagedOutput staged;
  // The printer is given staged's file, so staged is declared first and, by reverse order of
  // destruction, outlives it.
  const std::unique_ptr<FormatWriter> printer =
      make_format_writer(context.line.format, staged.file(), codes, FormatSettings(settings));
  // The call gets a plain pointer while the unique_ptr keeps ownership, as the printer is still
  // asked for its notes and for found_any(). If the extraction throws, staged.print() is not
  // reached.
  extract_departments(codes, {printer.get()}, &context.output, list_file);
  staged.print();
  for (const std::string& note : printer->notes()) context.output.notice(note);
  if (printer->found_any()) return exit_status::kDone;
  context.output.notice("nothing found");
  return exit_status::kNothingFound;
}

// Its rows of the README's table of commands.
constexpr ReadmeLine kReadme[] = {
    {"`kyn-list --extract CODE…`",
     "the addresses of 1 to 20 departments, by the code in their addresses (`qrt` for `@qrt.`, A–Z "
     "in either case, as mail domains are: `@QRT.` too), into `KYN-DEPT.CC`, `KYN-DEPT.LST` and "
     "`KYN-DEPT.RND`; prints the number of hits. A code the department table does not know is "
     "searched anyway and named on stderr"},
    {"`kyn-list --extract --print CODE…`",
     "the same, printing the addresses joined by `, `, ready to paste into a mail (`--format cc`)"},
    {"`kyn-list --extract --format FORMAT CODE…`",
     "the same, printing the hits in `FORMAT`: {formats} (below)"},
};

}  // namespace

// run_extract dereferences context.settings without a test, so .needs_settings has to stay true. A
// non-null .formats is also what makes --list-words offer --print and --format here.
const Command kExtractCommand = {
    .name = "--extract",
    .run = run_extract,
    .needs_settings = true,
    .needs_list = true,
    .takes_turns = true,
    .formats = extraction_format_names,
    .formats_in_help = formats_in_help,
    .operands = Operands::kCodes,
    .check = check_codes,
    .usage = "--extract [--print | --format FORMAT] CODE...",
    .usage_place = 3,
    .section = HelpSection::kWritesFiles,
    .help =
        "  --extract CODE...         the addresses of 1 to 20 departments, by the\n"
        "                            code in their addresses (qrt for @qrt.), into\n"
        "                            KYN-DEPT.CC, KYN-DEPT.LST and KYN-DEPT.RND\n",
    .print_help = "print the addresses joined by \", \"",
    .format_help = "the hits of --extract as",
    .format_note = "Nothing found by --extract: exit status 3",
    .readme = kReadme,
    .synopsis = R"roff(.B \-\-extract
.RB [ \-\-print " | " \-\-format
.IR format ]
.IR code ...
)roff",
    .manual = R"roff(.TP
.BI \-\-extract " code ..."
Extract the hits of 1 to 20 department codes (letters A\(enZ are taken in
lower case) into
.IR KYN-DEPT.CC ,
.I KYN-DEPT.LST
and
.IR KYN-DEPT.RND ,
and print the number of hits.
A code the department table does not know is searched anyway and named on
standard error; a code holding \(lq@\(rq or \(lq.\(rq is a usage error.
With
.BR \-\-print ,
print the addresses joined by \(lq, \(rq instead, ready for a mail; with
.BI \-\-format " format"\fR,\fP
print the hits in that shape (see FORMATS).
An extraction with
.B \-\-print
or
.B \-\-format
that finds nothing prints nothing, says so on standard error, writes the
empty files and exits with status 3.
)roff",
};

}  // namespace kyn
