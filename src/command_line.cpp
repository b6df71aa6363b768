/*
 * Turns the program's arguments into a CommandLine and composes what the program says of itself:
 * usage line, --help, --version and the message of a usage error. Parsing is one pass from left to
 * right: the -C pairs, one command, then what that command accepts. The first fault ends the pass
 * with a CommandLine that holds nothing but the error, so a caller asks usage_error() before it
 * reads the rest. The answers go out through stdio unchecked; finish_output, called after them,
 * finds out whether stdout took them.
 */
#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "exit_status.h"
#include "lists/census/census_formats.h"
#include "lists/department_code.h"
#include "lists/formats/extraction_formats.h"
#include "lists/list_location.h"
#include "lists/list_query.h"
#include "lists/settings_file.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

// Starts from a fresh CommandLine, so directories and words parsed before the fault are dropped.
// Its command is nullptr, as in a run without a command; the error text is what tells the two
// apart.
CommandLine usage_error(std::string error) {
  CommandLine line;
  line.error = std::move(error);
  return line;
}

bool takes_format(const Command& command) {
  return command.formats != nullptr;
}

// Joins words for a sentence: one stands alone, two give "a or b", three "a, b or c", and none
// gives an empty string.
std::string listed(std::span<const std::string_view> words) {
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
    list += words[i];
  }
  return list;
}

// "--extract or --census": the commands that print in a format.
std::string commands_with_formats() {
  std::vector<std::string_view> names;
  for (const Command& command : commands())
    if (takes_format(command)) names.push_back(command.name);
  return listed(names);
}

// A known word in the wrong place is named as such: only a word the
// program does not know at all is "unknown".
CommandLine misplaced(const std::string& word) {
  if (word == "-C") return usage_error("-C DIR goes before the command");
  // Can be met only by a word after the command: the parser sends the first word here when no
  // command has that name.
  if (command_named(word) != nullptr) return usage_error("one command at a time");
  if (word == "--print" || word == "--format")
    return usage_error(word + " goes with " + commands_with_formats());
  // Quoted as typed; answer_usage_error makes it fit for the terminal when it prints the message.
  return usage_error("unknown argument \"" + word + "\"");
}

// A mail program hands over what was typed as one argument: each of its
// words is a text of its own.
void add_words(const std::string& argument, std::vector<std::string>& words) {
  // Splits at spaces alone, so a tab stays inside its word, and an argument that is empty or all
  // spaces adds nothing. " ann  lee" gives "ann" (at 1, end 4) and then "lee" (at 6, end npos).
  for (std::size_t at = argument.find_first_not_of(' '); at != std::string::npos;) {
    const std::size_t end = argument.find(' ', at);
    // For the last word end is npos; npos - at is still at least the length left, so substr takes
    // the rest, and the search below then returns npos and ends the loop.
    words.push_back(argument.substr(at, end - at));
    at = argument.find_first_not_of(' ', end);
  }
}

// As the extraction's dialogue judges them.
CommandLine check_codes(CommandLine line) {
  if (line.codes.empty()) return usage_error("--extract needs 1 to 20 department codes");
  // The messages spell the limit out as 20, so a change of kMostDepartmentCodes has to be made in
  // them too.
  if (line.codes.size() > static_cast<std::size_t>(kMostDepartmentCodes))
    return usage_error("--extract takes no more than 20 department codes");
  // Reports the first faulty code, in the form department_code gave it, not as it was typed.
  for (const std::string& code : line.codes) {
    if (code_fault(code) != CodeFault::kNone)
      return usage_error("a department code may not hold \"@\" or \".\": \"" + code + "\"");
  }
  return line;
}

}  // namespace

// Expects the arguments without the program's name: the first element is already taken for -C or
// the command.
CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::size_t next = 0;
  while (next < arguments.size() && arguments[next] == "-C") {
    // The word after -C is taken whatever it looks like, so "-C --help" names a directory; the
    // test keeps the read below inside the vector.
    if (next + 1 == arguments.size()) return usage_error("-C needs a directory");
    line.directories.push_back(arguments[next + 1]);
    next += 2;
  }
  // No command and no error: the full-screen program.
  if (next == arguments.size()) return line;
  const Command* command = command_named(arguments[next]);
  if (command == nullptr) return misplaced(arguments[next]);
  line.command = command;
  const std::string name(command->name);
  for (std::size_t at = next + 1; at < arguments.size(); ++at) {
    const std::string& word = arguments[at];
    // For a command without formats these two words go on to the branches below: a text for one
    // that takes texts, misplaced for one that takes nothing.
    if ((word == "--print" || word == "--format") && takes_format(*command)) {
      // A format already set is the mark that either option was given, so a second one is refused
      // even if it asks for the same format.
      if (!line.format.empty()) return usage_error("one of --print and --format, once");
      const std::span<const std::string_view> formats = command->formats();
      if (word == "--print") {
        line.format = formats.front();
        continue;
      }
      // Steps on to the format's name, which the loop's own ++at then passes over; at the end of
      // the line there is none to read.
      if (++at == arguments.size()) return usage_error("--format needs one of " + listed(formats));
      const auto known = std::find(formats.begin(), formats.end(), arguments[at]);
      if (known == formats.end())
        return usage_error("unknown format \"" + arguments[at] + "\": " + name +
                           " --format takes " + listed(formats));
      line.format = arguments[at];
    } else if ((command->takes_codes || command->takes_texts) && word != "-C" &&
               command_named(word) == nullptr) {
      // The name of a command and -C do not get here and are reported as misplaced; other words
      // with a dash, such as "--foo", are taken as a code or a text.
      if (command->takes_codes) {
        line.codes.push_back(department_code(word));
      } else {
        add_words(word, line.texts);
      }
    } else {
      return misplaced(word);
    }
  }
  // Counted after the loop because one argument can add several words.
  if (command->takes_texts && line.texts.size() > kMostQueryTexts)
    return usage_error("--query takes no more than " + std::to_string(kMostQueryTexts) + " words");
  return command->takes_codes ? check_codes(std::move(line)) : line;
}

// Puts each part at its usage_place first and joins them after, so the line's order does not
// depend on that of commands(). The places have to run from 0 without gaps or doubles.
std::string usage_line() {
  std::vector<std::string_view> in_place(commands().size());
  for (const Command& command : commands())
    in_place[static_cast<std::size_t>(command.usage_place)] = command.usage;
  std::string line = "usage: kyn-list [-C DIR] [";
  for (std::size_t i = 0; i < in_place.size(); ++i) {
    if (i > 0) line += " | ";
    line += in_place[i];
  }
  return line + "]";
}

std::string version_line() {
  return std::string("kyn-list ") + KYN_VERSION;
}

namespace {

// Broken into lines by hand, as nothing wraps it later.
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
// indented to the text.
std::string option_lines(std::string_view option, std::string_view text) {
  constexpr std::size_t kTextColumn = 28;
  constexpr std::size_t kWidth = 76;
  // An option of up to 24 characters is padded to the text column; a longer one keeps this one
  // space, and its text starts right after it. "--format FORMAT" makes 18 columns, filled up to
  // 28.
  std::string lines = "  " + std::string(option) + ' ';
  if (lines.size() < kTextColumn) lines.resize(kTextColumn, ' ');
  std::size_t line_start = 0;
  // Tells whether the line has a word of the text yet; the option and the indent do not count.
  bool line_empty = true;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    // The 1 is the space before the word: at 70 columns a word of 5 still fits (76), one of 6
    // starts a new line. A word too long for a whole line is put on an empty one all the same, so
    // the loop moves on.
    if (!line_empty && lines.size() - line_start + 1 + word.size() > kWidth) {
      lines += '\n';
      line_start = lines.size();
      lines.append(kTextColumn, ' ');
      line_empty = true;
    }
    if (!line_empty) lines += ' ';
    lines += word;
    line_empty = false;
    // May be one past the end after the last word, which the loop's < allows for.
    at = end + 1;
  }
  return lines + "\n";
}

// --print and --format, after the commands that take them; the formats
// named as their tables list them.
std::string format_options() {
  // The lines of --print are broken by hand; those of --format go through option_lines, since
  // their length depends on the tables of formats.
  return "  --print                   with --extract, print the addresses joined by\n"
         "                            \", \"; with --census, print the report\n" +
         option_lines("--format FORMAT", "print the hits of --extract as " +
                                             formats_listed(extraction_formats()) +
                                             "; the census as " + formats_listed(census_formats()) +
                                             ". Nothing found by --extract: exit status 3");
}

// Each part of --help: its heading, then what comes before its commands
// and after them.
struct HelpPart {
  HelpSection section;
  std::string_view heading;
  std::string_view before;
  std::string (*after)();  // none: nothing
};
// The order here is the order in --help, and a command whose section has no entry here is not
// shown.
constexpr HelpPart kHelpParts[] = {
    {HelpSection::kAnswers, "",
     "  -C DIR                    work in DIR instead of the current directory\n", nullptr},
    {HelpSection::kWritesFiles,
     "Without a terminal, for scripts and scheduled jobs, writing the same files\n"
     "as the screens:\n",
     "", format_options},
    {HelpSection::kWritesNothing, "Without a terminal, writing nothing:\n", "", nullptr},
};

// The places of the settings file, and the one in force here.
std::string settings_lines() {
  // The places are written out by hand, but the one in force is found through
  // settings_file_places(), so a change of places concerns both.
  return "The organisation's departments, the contact the screens name and the\n"
         "list's directory come from the first settings file there is of\n"
         "  kyn-list.toml in the working directory,\n"
         "  $XDG_CONFIG_HOME/kyn-list/kyn-list.toml (~/.config/kyn-list/...),\n"
         "  " +
         std::string(kSystemSettingsDirectory) + "/" + kSettingsFileName +
         ",\n"
         "used whole; " +
         settings_in_force_text(settings_file_places()) + ".\n" + list_in_force_text();
}

// In the example && lets each step run only after the one before succeeded: with nothing found,
// --extract ends with status 3 and no mail goes out.
constexpr std::string_view kClosing =
    "\n"
    "For example, a weekly job:\n"
    "  kyn-list -C /srv/kyn --check && kyn-list -C /srv/kyn --convert &&\n"
    "    kyn-list -C /srv/kyn --extract --print qrt bx > cc.txt &&\n"
    "    mail -s staff list-keeper < cc.txt\n"
    "\n"
    "Keys, files and what happens on faults: man kyn-list\n";

}  // namespace

// Each part opens with a blank line, and its commands keep their order in commands().
std::string command_help_text() {
  std::string text = usage_line() + "\n\n";
  text += kAbout;
  for (const HelpPart& part : kHelpParts) {
    text += "\n";
    text += part.heading;
    text += part.before;
    for (const Command& command : commands())
      if (command.section == part.section) text += command.help;
    if (part.after != nullptr) text += part.after();
  }
  text += "\n";
  text += settings_lines();
  text += kClosing;
  return text;
}

// kDone does not vouch for the write: fputs may leave the text in stdout's buffer, and
// finish_output reports a failure.
int answer_help(const CommandLine&, const Settings&) {
  std::fputs(command_help_text().c_str(), stdout);
  return exit_status::kDone;
}

int answer_version(const CommandLine&, const Settings&) {
  std::printf("%s\n", version_line().c_str());
  return exit_status::kDone;
}

// Both lines go to stderr, so a script that reads stdout does not take them for an answer.
int answer_usage_error(const CommandLine& command_line) {
  // The error may quote an argument: shown as the terminal should show it.
  std::fprintf(stderr, "kyn-list: %s\n%s\n", visible_text(command_line.error).c_str(),
               usage_line().c_str());
  return exit_status::kUsageError;
}

// An answer that could not be written (a full disk, a closed pipe) is a
// failure, not a success.
int finish_output(int status) {
  // The flush brings out a failure of what is still buffered; ferror remembers one from an earlier
  // write, even if nothing is left to flush.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "kyn-list: cannot write the answer: %s\n", std::strerror(errno));
  return exit_status::kFailed;
}

}  // namespace kyn
