/*
 * Builds the usage line and the text of --help from the command rows handed in. command_help_text
 * opens with usage_line, adds the fixed introduction, then goes through kHelpParts and picks for
 * each part the commands of its section, and ends with the settings in force and an example.
 * Within a part the commands keep the order they were handed in, while the usage line goes by
 * usage_place. The entries for --print and --format are gathered from the rows by format_options
 * and wrapped by option_lines.
 */
#include "commands/base/usage_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "lists/list_location.h"
#include "lists/settings_file.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

constexpr std::string_view kAbout =
    "The e-mail directory of the staff of KYN, full-screen in a terminal of\n"
    "80 columns by 25 rows. Run it in the directory that holds the staff list\n"
    "E-MAIL.KYN, or name the list's directory in the settings: it turns the\n"
    "list into KYN-LIST.RND at its first start, lets you browse and search\n"
    "it, extracts the addresses of chosen departments (KYN-DEPT.CC,\n"
    "KYN-DEPT.LST, KYN-DEPT.RND) and counts the staff of every department\n"
    "(KYN-DEPT.@, KYN-DEPT.ALL), these result files in the working directory.\n"
    "Where you may not write the list's directory and its KYN-LIST.RND is\n"
    "missing or older than E-MAIL.KYN, the screens and commands (--query\n"
    "too) read a copy of your own, made under ~/.cache/kyn-list.\n";

// The lines of --help that name an option: the option in the first 28
// columns, then `text` filled out to 76 columns, each further line
// indented to the text. A word in quotes stays whole, its blanks with it.
std::string option_lines(std::string_view option, std::string_view text) {
  constexpr std::size_t kTextColumn = 28;
  constexpr std::size_t kWidth = 76;
  std::string lines = "  " + std::string(option) + ' ';
  // "  --print " is 10 characters and is padded to 28; an option that reaches the column keeps its
  // single blank and pushes the first line's text to the right.
  if (lines.size() < kTextColumn) lines.resize(kTextColumn, ' ');
  std::size_t line_start = 0;
  bool line_empty = true;
  for (std::size_t at = 0; at < text.size();) {
    // A word that starts with a quote ends at the first blank after its closing quote. Without a
    // closing quote both searches give npos, and the rest of the text is one word.
    const std::size_t quote_end = text[at] == '"' ? text.find('"', at + 1) : at;
    const std::size_t end = std::min(text.find(' ', quote_end), text.size());
    const std::string_view word = text.substr(at, end - at);
    // The 1 is the blank before the word: with 70 columns used, a word of 5 just fits in 76 and
    // one of 6 goes to the next line. A word too long for any line is put on an empty one whole,
    // since an empty line is never broken.
    if (!line_empty && lines.size() - line_start + 1 + word.size() > kWidth) {
      lines += '\n';
      line_start = lines.size();
      lines.append(kTextColumn, ' ');
      line_empty = true;
    }
    if (!line_empty) lines += ' ';
    lines += word;
    line_empty = false;
    // Steps over the blank; after the last word this lies past the end, which stops the loop too.
    at = end + 1;
  }
  return lines + "\n";
}

// --print and --format, after the commands that take them: what each
// command prints with them, its formats named as its table lists them.
std::string format_options(std::span<const Command* const> commands) {
  std::string print;
  std::string format;
  std::string notes;
  for (const Command* command : commands) {
    // Also guards the call of formats_in_help below, which rows without formats leave unset.
    if (command->formats == nullptr) continue;
    const std::string name(command->name);
    print += (print.empty() ? "with " : "; with ") + name + ", " + std::string(command->print_help);
    format += (format.empty() ? "print " : "; ") + std::string(command->format_help) + " " +
              command->formats_in_help();
    // Kept apart so that the notes follow the formats of all commands instead of standing between
    // them.
    if (!command->format_note.empty()) notes += ". " + std::string(command->format_note);
  }
  return option_lines("--print", print) + option_lines("--format FORMAT", format + notes);
}

// Each part of --help: its heading, then what comes before its commands.
struct HelpPart {
  HelpSection section;
  std::string_view heading;
  std::string_view before;
  bool formats_after;  // --print and --format follow its commands
};
// Printed in this order; a command whose section had no row here would be left out of --help.
constexpr HelpPart kHelpParts[] = {
    {HelpSection::kAnswers, "",
     "  -C DIR                    work in DIR instead of the current directory\n", false},
    {HelpSection::kWritesFiles,
     "Without a terminal, for scripts and scheduled jobs, writing the same files\n"
     "as the screens:\n",
     "", true},
    {HelpSection::kWritesNothing, "Without a terminal, writing nothing:\n", "", false},
};

// The places of the settings file, and the one in force here, whose name
// may come from the environment.
std::string settings_lines() {
  return "The organisation's departments, the contact the screens name and the\n"
         "list's directory come from the first settings file there is of\n"
         "  kyn-list.toml in the working directory,\n"
         "  $XDG_CONFIG_HOME/kyn-list/kyn-list.toml (~/.config/kyn-list/...),\n"
         "  " +
         std::string(kSystemSettingsDirectory) + "/" + kSettingsFileName +
         ",\n"
         "used whole; " +
         visible_text(settings_in_force_text(settings_file_places())) + ".\n" +
         list_in_force_text();
}

constexpr std::string_view kClosing =
    "\n"
    "For example, a weekly job:\n"
    "  kyn-list -C /srv/kyn --check && kyn-list -C /srv/kyn --convert &&\n"
    "    kyn-list -C /srv/kyn --extract --print qrt bx > cc.txt &&\n"
    "    mail -s staff list-keeper < cc.txt\n"
    "\n"
    "Keys, files and what happens on faults: man kyn-list\n";

}  // namespace

std::string usage_line(std::span<const Command* const> commands) {
  // One slot a command, so each usage_place must be below the number of commands, or at() throws
  // std::out_of_range.
  std::vector<std::string_view> in_place(commands.size());
  std::size_t places = 0;
  for (const Command* command : commands) {
    // A negative place keeps a command out of the usage line.
    if (command->usage_place < 0) continue;
    const auto place = static_cast<std::size_t>(command->usage_place);
    in_place.at(place) = command->usage;
    // One past the highest place taken. Places must be distinct and without gaps: a second row
    // with the same place replaces the first, and places 0 and 2 alone would leave an empty choice
    // between two bars.
    places = std::max(places, place + 1);
  }
  std::string line = "usage: kyn-list [-C DIR] [";
  for (std::size_t i = 0; i < places; ++i) {
    if (i > 0) line += " | ";
    line += in_place[i];
  }
  return line + "]";
}

std::string version_line() {
  return std::string("kyn-list ") + KYN_VERSION;
}

std::string command_help_text(std::span<const Command* const> commands) {
  std::string text = usage_line(commands) + "\n\n";
  text += kAbout;
  for (const HelpPart& part : kHelpParts) {
    text += "\n";
    text += part.heading;
    text += part.before;
    for (const Command* command : commands)
      if (command->section == part.section) text += command->help;
    if (part.formats_after) text += format_options(commands);
    // A second pass, because the commands' own options come after the whole section and after
    // --print and --format.
    for (const Command* command : commands)
      if (command->section == part.section) text += command->options_help;
  }
  text += "\n";
  text += settings_lines();
  text += kClosing;
  return text;
}

}  // namespace kyn
