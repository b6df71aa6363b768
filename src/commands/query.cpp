#include "commands/query.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/base/command_line.h"
#include "commands/base/command_output.h"
#include "commands/base/exit_status.h"
#include "commands/base/list_in_force.h"
#include "commands/base/typed_text.h"
#include "lists/list_entry.h"
#include "lists/list_location.h"
#include "lists/list_query.h"
#include "lists/mail_address.h"
#include "lists/settings.h"
#include "text/cp437.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

std::string check_texts(const CommandLine& line) {
  if (line.texts.size() <= kMostQueryTexts) return "";
  return std::string(kQueryCommand.name) + " takes no more than " +
         std::to_string(kMostQueryTexts) + " words";
}

// The answer a mail program's query command gives: a line for the user,
// then "address TAB name TAB department" for each entry found. The mail
// program shows the first line as its status and lets stderr through onto
// its screen, so whatever the user should read goes into that line.
int run_query(const CommandContext& context) {
  std::string asked;
  for (const std::string& text : context.line.texts) asked += (asked.empty() ? "" : " ") + text;
  // The words as typed are the only text of the answer that does not come
  // from the list, whose glyphs are all drawn as themselves.
  asked = visible_text(asked);
  const std::vector<std::string>& texts = context.line.texts;
  const bool in_no_list = std::any_of(texts.begin(), texts.end(), lacks_code_page);
  const ListLocation location = list_in_force(*context.settings);
  const std::vector<ListEntry> entries =
      in_no_list ? std::vector<ListEntry>{} : query_list(in_code_page(texts), location.list_file);
  // Whose list answered, where it is another directory's.
  if (!location.directory.empty()) context.output.notice(list_named_in(location).substr(1));
  // The mail program takes the address of the entry picked as it reads it:
  // one it reads in no form would reach the mail as another address (a
  // domain cut at its "("), or as none it can send to (a domain without
  // an ASCII form), so such an entry is named instead.
  std::vector<std::string> answer;
  for (const ListEntry& entry : entries) {
    const std::string address = cp437::to_utf8(entry.address);
    if (mail_address_fault(address)) {
      context.output.notice(address + " left out: no mail program reads it");
      continue;
    }
    answer.push_back(query_address(address) + "\t" + cp437::to_utf8(entry.name) + "\t" +
                     cp437::to_utf8(entry.department));
  }
  const std::size_t found = answer.size();
  std::string line;
  if (found == 0)
    line = asked.empty() ? "No entry in the list" : "No entry holds " + asked;
  else if (asked.empty())
    line = std::to_string(found) + (found == 1 ? " entry" : " entries") + " in the list";
  else
    line = std::to_string(found) + (found == 1 ? " entry holds " : " entries hold ") + asked;
  std::printf("%s\n", context.output.first_line(line).c_str());
  if (answer.empty()) return exit_status::kNoEntryHolds;
  // A local part the mail program would misread goes out quoted.
  for (const std::string& row : answer) std::printf("%s\n", row.c_str());
  return exit_status::kDone;
}

// Its rows of the README's table of commands.
constexpr ReadmeLine kReadme[] = {
    {"`kyn-list --query [TEXT…]`",
     "the entries whose name, department or address holds every `TEXT` (without one, every entry), "
     "for a mail program's query command (below)"},
};

}  // namespace

const Command kQueryCommand = {
    .name = "--query",
    .run = run_query,
    .needs_settings = true,
    .needs_list = true,
    .messages = Messages::kInTheFirstLine,
    .operands = Operands::kTexts,
    .check = check_texts,
    .usage = "--query TEXT...",
    .usage_place = 5,
    .section = HelpSection::kWritesNothing,
    .help =
        "  --query [TEXT...]         the entries whose name, department or address\n"
        "                            holds every TEXT (no TEXT: every entry), for a\n"
        "                            mail program's query command: exit status 1\n"
        "                            when there is none; all that follows it is TEXT\n",
    .readme = kReadme,
    .synopsis = R"roff(.B \-\-query
.RI [ text ...]
)roff",
    .manual = R"roff(.TP
.BR \-\-query " [\fItext\fP ...]"
The query of mail programs: print a line for the user saying how many
entries were found, then one line
.IB address \et name \et department
for each entry whose name, department or address holds every
.IR text ,
each taken word by word; each address of an address line is an entry of
its own, with the name and department of its entry line, written as mail
programs read it (a local part they would misread in quotes, and then in
angle brackets, the only place NeoMutt reads a quoted local part as an
address); an address mail programs read in no form (one whose domain has
no ASCII form too) is left out and named in the first line.
Letters are compared without regard to case, A\(enZ and \(oa \(:a \(:o with
\(oA \(:A \(:O; an a or o typed also finds \(oa \(:a or \(:o (asa finds
\(oAsa), while \(oa, \(:a or \(:o typed finds only itself; a text holding
a letter code page 437 lacks (\(/l, which a list saved in UTF\-8 holds as
\(lq?\(rq) finds nothing.
No text, or only an empty one, lists every entry.
Everything after
.B \-\-query
is text, a word that looks like an option too: a mail program passes on
what its user typed.
Nothing goes to stderr: a notice that the list changed, or the reason the
query failed or was refused, is the first line, which mail programs show
as their status.
Exit status 1 when no entry holds the texts; more than 64 words are a
usage error, exit status 2.
)roff",
};

}  // namespace kyn
