#include "commands/check.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "commands/base/command_output.h"
#include "commands/base/exit_status.h"
#include "commands/base/list_in_force.h"
#include "commands/base/printed_findings.h"
#include "lists/list_check.h"
#include "lists/list_location.h"
#include "lists/set_files.h"
#include "lists/settings.h"
#include "records/file_set.h"
#include "records/record_file.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

// The list the settings say (the working directory's without them),
// checked against their department table: the status.
int check_list(const std::optional<Settings>& settings, CommandOutput& output) {
  // The check only reads: it answers from the files as they are.
  const ListLocation location = list_in_force(settings.value_or(Settings{}));
  if (settings) {
    if (const std::optional<std::string> notice = tidy_before_reading(set_file_names()))
      output.notice(*notice);
    remove_abandoned_list_replacements(location);
  }
  const std::filesystem::path& text_path = location.text_list;
  const std::optional<std::int64_t> text_size = existing_file_size(text_path.string());
  if (!text_size || *text_size == 0) {
    output.failure(text_path.string() + (text_size ? " is empty" : " is not here to check"));
    return exit_status::kNotChecked;
  }
  // Named as the user would open it: with its directory when it is not here.
  PrintedFindings findings(text_path.string());
  const std::int64_t found =
      check_text_list(text_path, settings ? &settings->departments : nullptr, findings);
  if (!settings) return exit_status::kNotChecked;
  return found == 0 ? exit_status::kDone : exit_status::kFindings;
}

// 0 when the list and the settings file are clean, 1 with a finding; 2, as
// for a usage error, when there is no list to check (or it or its
// directory cannot be read) or the settings file cannot be used, so that a
// script can tell "something wrong in it" from "not checked" and from "the
// screens and commands would refuse to start". The check reads the
// settings file itself, as one more thing to check: a fault in it is the
// first finding, at its line and column, and the list is then checked all
// the same, its codes aside, since no department table is in force.
int run_check(const CommandContext& context) {
  std::optional<Settings> settings;
  try {
    settings = load_settings();
  } catch (const SettingsFault& fault) {
    std::printf("%s\n", visible_text(fault.what()).c_str());
  } catch (const std::system_error& error) {
    context.output.notice(error.what());
  }
  try {
    return check_list(settings, context.output);
  } catch (const std::exception& error) {  // a list or its directory that cannot be read
    context.output.failure(error.what());
    return exit_status::kNotChecked;
  }
}

// Its rows of the README's table of commands.
constexpr ReadmeLine kReadme[] = {
    {"`kyn-list --check`",
     "reads `E-MAIL.KYN` as the conversion reads it and prints what is wrong in it, one finding a "
     "line as `E-MAIL.KYN:LINE: what is wrong`, in order of lines, and what is wrong with the "
     "whole list as `E-MAIL.KYN: what is wrong` (see below); a fault of the settings file comes "
     "first; writes nothing"},
};

}  // namespace

// It reads the settings file itself: a fault in it is a finding.
const Command kCheckCommand = {
    .name = "--check",
    .run = run_check,
    .usage = "--check",
    .usage_place = 7,
    .section = HelpSection::kWritesNothing,
    .help =
        "  --check                   print what is wrong in E-MAIL.KYN, one line each\n"
        "                            (E-MAIL.KYN:LINE: what); status 1 if anything,\n"
        "                            2 without a list or a usable kyn-list.toml\n",
    .readme = kReadme,
    .synopsis = "",
    .manual = R"roff(.TP
.B \-\-check
Read
.I E-MAIL.KYN
as the conversion reads it (the same line ends, UTF-8 or code page 437,
the same cut at 80 characters), so that a changed list can be checked
before
.BR \-\-convert ,
and print what is wrong in it, one finding a line in order of lines, as
.IB file : line : " what is wrong" ,
for instance
.RS
.PP
.EX
E-MAIL.KYN:31: department code "zzz" is not in the department table
.EE
.RE
.IP
It finds
an address (a line holding \(lq@\(rq) among lines 1\(en23, which the census
never counts;
an address whose line before holds no comma, so gives it no department
name (the census leaves out the first address of a department it cannot
name);
a department code the department table does not know;
an address without a \(lq.\(rq after the \(lq@\(rq, or with a blank in it;
an address mail programs cannot read (a domain that is no dot-atom), or
whose domain has no ASCII form (IDNA 2008), which they refuse, mutt with
the whole alias;
an entry line (a comma and no \(lq@\(rq) without an address line after it;
the same address again (letter case A\(enZ aside), naming the line it was
first on;
a line longer than 80 characters, which the conversion cuts;
in a list read as UTF-8, characters code page 437 lacks, which become
\(lq?\(rq;
a tab or another control character (a DEL too), which the screens show as
a sign and every file made from the line keeps (a tab before an address
reaches the copy line of a mail);
a CR that ends no line (only CR LF and LF do);
and a Ctrl-Z with text after it, which the conversion leaves out.
Findings about the whole list are printed as
.IB file : " what is wrong" :
a list of 62 lines or fewer, which the screens and commands refuse (blank
lines added at its end make it long enough), and a list saved in Latin-1 or
UTF-16, which the conversion reads byte by byte as code page 437 (a UTF-16
list gets that finding alone).
A settings file that cannot be used is the first finding, as
.IB file : line : column : " what is wrong" ;
the list is then checked all the same, its department codes aside.
Nothing is written.
Exit status 0 when it finds nothing, 1 when it finds anything, 2 when there
is no list to check (or it is empty or cannot be read, or the list's
directory cannot be used) or the settings file cannot be used.
)roff",
};

}  // namespace kyn
