// A command of the command line, as one row: its word, the function that
// runs it, the set-up it needs, what may follow it, and its parts of the
// usage line, of --help and of the manual. Each command's row is in its own
// file, commands/NAME.cpp, beside its function and the checks of what
// follows it; command_table.cpp lists the rows. The parser, the usage line,
// --help, run_command's set-up, the word list of the bash completion and
// the README's and the manual's tables of commands are all made from the
// rows.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kyn {

struct Command;
struct CommandLine;
class CommandOutput;
struct Settings;

// What a command runs with, once run_command has done the set-up its row
// asks for.
struct CommandContext {
  const CommandLine& line;
  // The settings in force; none for a command that does not need them.
  const Settings* settings;
  CommandOutput& output;  // where its messages go
  // Every command, for those that tell of the others.
  std::span<const Command* const> commands;
};

// Runs the command and returns its exit status (exit_status.h).
using CommandFunction = int (*)(const CommandContext& context);

// The parts of --help the commands are listed in.
enum class HelpSection {
  kAnswers,        // answered on stdout, touching no file
  kWritesFiles,    // without a terminal, writing the same files as the screens
  kWritesNothing,  // without a terminal, writing nothing
  kUnlisted,       // for programs, not people: in neither --help nor the usage line
};

// What follows the command's word, besides --print or --format.
enum class Operands {
  kNone,
  kCodes,  // department codes, into CommandLine::codes
  // Texts to look for, into CommandLine::texts: the words of every
  // argument after the command, whatever they look like.
  kTexts,
  // At most one SOURCE, into CommandLine::source: a word that does not
  // begin with "-", or after "--" any word.
  kSource,
};

// Where the command's messages go (commands/base/command_output.h).
enum class Messages {
  kOnStderr,  // as every message of the program
  // Its answer is read by a mail program, which shows the first line as
  // its status and paints stderr over its screen: every message goes into
  // that line.
  kInTheFirstLine,
};

// One row of the README's table of commands, in Markdown.
struct ReadmeLine {
  std::string_view command;  // as typed, e.g. "`kyn-list --convert`"
  std::string_view what;     // what it does
};

struct Command {
  std::string_view name;
  CommandFunction run = nullptr;
  // The settings file read and the list's directory tidied, before
  // anything else: a fault in the settings stops the command before it
  // writes anything.
  bool needs_settings = false;
  // A list file that holds a list (as the screens judge it), and a notice
  // when the text list has changed since.
  bool needs_list = false;
  // It writes files: it first finishes a set of files a killed run left
  // half in place, and waits for another run's turn. A command without
  // it only reads, never waits, and never fails for what it may not tidy.
  bool takes_turns = false;
  Messages messages = Messages::kOnStderr;
  // The names of the formats it prints in (the first is the one of
  // --print), from its table of formats; none for a command without.
  std::span<const std::string_view> (*formats)() = nullptr;
  // The same as --help lists them: "cc (--print), lines or csv".
  std::string (*formats_in_help)() = nullptr;
  Operands operands = Operands::kNone;
  // The options that may follow it, each at most once, into
  // CommandLine::options ("--dry-run"); and their lines of --help, which
  // follow --print's and --format's in its section.
  std::span<const std::string_view> options = {};
  std::string_view options_help = {};
  // What is wrong with the operands the parser took, for a usage error;
  // "" when nothing is. None: any will do.
  std::string (*check)(const CommandLine& line) = nullptr;

  std::string_view usage;  // its part of the usage line
  // Where the usage line names it, counting from 0: the line keeps the
  // order it has always had, which is not quite the order of --help.
  // An unlisted command has none.
  int usage_place = -1;
  HelpSection section = HelpSection::kAnswers;
  std::string_view help;  // its lines of --help, each ending in "\n"
  // With formats, the words of --print's and --format's lines of --help
  // for this command: what --print prints ("print the report"), and what
  // --format prints, before the list of formats ("the census as"), with a
  // sentence after the list where one is needed.
  std::string_view print_help = {};
  std::string_view format_help = {};
  std::string_view format_note = {};

  // The README's and the manual's words on it (tools/docs writes them into
  // README.md and docs/kyn-list.1.in): its rows of the README's table of
  // commands; its line of the manual's synopsis after "kyn-list [-C dir]"
  // (none where another command's line names it too) and its entry, from
  // ".TP" on, in man(7) markup. "{formats}" in either stands for its
  // formats as a sentence lists them, "{formats|}" for the same between
  // bars, as a code span of a table writes "a\|b".
  std::span<const ReadmeLine> readme;
  std::string_view synopsis;
  std::string_view manual;
};

}  // namespace kyn
