// Every command of the command line, one row each: its word, the function
// that runs it, the set-up it needs (done once, by run_command, before the
// function), what may follow it, and its parts of the usage line and of
// --help. The parser, the usage line, --help and the dispatch are all made
// from these rows; the bash completion is checked against --help.
#pragma once

#include <span>
#include <string_view>

namespace kyn {

struct CommandLine;
struct Settings;

// Runs the command with the settings in force (the built-in ones for a
// command that needs none) and returns its exit status.
using CommandRun = int (*)(const CommandLine& command_line, const Settings& settings);

// The parts of --help the commands are listed in.
enum class HelpSection {
  kAnswers,        // answered on stdout, touching no file
  kWritesFiles,    // without a terminal, writing the same files as the screens
  kWritesNothing,  // without a terminal, writing nothing
};

struct Command {
  std::string_view name;
  CommandRun run;
  // The settings file read and a set of files a killed run left half in
  // place finished, before anything else: a fault in the settings stops
  // the command before it writes anything.
  bool needs_settings = false;
  // A list file that holds a list (as the screens judge it), and a word on
  // stderr when the text list has changed since.
  bool needs_list = false;
  // Its answer is read by a mail program, which shows the first line as its
  // status and paints stderr over its screen: every message, the changed
  // list's too, goes into that line on stdout.
  bool answers_a_mail_program = false;
  // The names of the formats it prints in (the first is the one of
  // --print), from its table of formats; none for a command without.
  std::span<const std::string_view> (*formats)() = nullptr;
  bool takes_codes = false;  // department codes follow it
  bool takes_texts = false;  // texts to look for follow it
  // The options that may follow it, each at most once ("--dry-run").
  std::span<const std::string_view> options = {};
  bool takes_source = false;  // one SOURCE may follow it (after "--", one that begins with "-")
  std::string_view usage;     // its part of the usage line
  // Where the usage line names it, counting from 0: the line keeps the
  // order it has always had, which is not quite the order of --help.
  int usage_place = 0;
  HelpSection section = HelpSection::kAnswers;
  std::string_view help;  // its lines of --help, each ending in "\n"
};

// In the order of --help.
std::span<const Command> commands();

// The command `word` names, or nullptr.
const Command* command_named(std::string_view word);

}  // namespace kyn
