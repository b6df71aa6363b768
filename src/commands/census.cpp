/*
 * Takes the census without a terminal and holds the row that describes --census to the usage line,
 * --help, the manual and the README. run_census finds and opens the list, lets take_census do the
 * counting, and only then prints, so a census that throws leaves no summary or report on stdout.
 */
#include "commands/census.h"

#include <cstdio>
#include <string>

#include "commands/base/command_line.h"
#include "commands/base/command_output.h"
#include "commands/base/exit_status.h"
#include "commands/base/list_in_force.h"
#include "lists/census/census_files.h"
#include "lists/census/census_formats.h"
#include "lists/list_conversion.h"
#include "lists/list_location.h"
#include "lists/settings.h"
#include "records/record_file.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

std::string formats_in_help() {
  // Reads the same table run_census searches, so the help names the formats that are found there.
  return formats_listed(census_formats());
}

int run_census(const CommandContext& context) {
  // The settings are used without a check for null, so the row below must keep needs_settings.
  const ListLocation location = list_in_force(*context.settings);
  ListFile list;
  list.open(location.list_file);
  QuietCensusProgress quiet;
  // The command's output is a TurnObserver as well, and hears of a wait for another run.
  const CensusResult census = take_census(list, quiet, &context.output);
  // Null when no format of that name is found; the one-line summary is then printed instead.
  if (const CensusFormat* format = format_named(census_formats(), context.line.format)) {
    format->make(stdout, census);
  } else {
    // No blank is added before the text of list_named_in, which has to bring its own.
    std::printf("%d departments, %d employees%s\n", census.departments, census.employees,
                visible_text(list_named_in(location)).c_str());
  }
  return exit_status::kDone;
}

// Its rows of the README's table of commands.
constexpr ReadmeLine kReadme[] = {
    {"`kyn-list --census [--print \\| --format {formats|}]`",
     "counts the staff of every department into `KYN-DEPT.@` and `KYN-DEPT.ALL`; prints the number "
     "of departments and employees, or the report (`--print`, `--format text`), or the counts as "
     "CSV"},
};

}  // namespace

// Place 4 counts from 0, so this is the fifth choice in the usage line; no other row may have the
// same place.
const Command kCensusCommand = {
    .name = "--census",
    .run = run_census,
    .needs_settings = true,
    .needs_list = true,
    .takes_turns = true,
    .formats = census_format_names,
    .formats_in_help = formats_in_help,
    .usage = "--census [--print | --format FORMAT]",
    .usage_place = 4,
    .section = HelpSection::kWritesFiles,
    .help =
        "  --census                  count the staff of every department into\n"
        "                            KYN-DEPT.@ and KYN-DEPT.ALL\n",
    .print_help = "print the report",
    .format_help = "the census as",
    .readme = kReadme,
    .synopsis = R"roff(.B \-\-census
.RB [ \-\-print " | " \-\-format
.IR format ]
)roff",
    .manual = R"roff(.TP
.B \-\-census
Count the staff of every department into
.I KYN-DEPT.@
and
.I KYN-DEPT.ALL
and print the numbers of departments and employees; with
.B \-\-print
or
.BR "\-\-format text" ,
print the report instead; with
.BR "\-\-format csv" ,
the departments as RFC 4180 CSV, a header
.B code,name,count
and a row per department in the census file's order, without the totals.
)roff",
};

}  // namespace kyn
