#include "commands/list_words.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "commands/base/exit_status.h"

namespace kyn {
namespace {

// The word a command takes for what the user gives (in capitals, as the
// usage line writes it); none for a command that takes nothing.
std::string_view operand_word(Operands operands) {
  switch (operands) {
    case Operands::kNone:
      return {};
    case Operands::kCodes:
      return "CODE";
    case Operands::kTexts:
      return "TEXT";
    case Operands::kSource:
      return "SOURCE";
  }
  return {};
}

void print_words(std::string_view before, std::string_view word) {
  std::string line(before);
  if (!line.empty()) line += ' ';
  line += word;
  std::printf("%s\n", line.c_str());
}

// One line a word: the words before it, then the word. A line of one word
// is a word that may begin the command line (-C, or a command); "COMMAND
// WORD", what may follow the command (its options, and a word in capitals
// for what the user gives: CODE, a department code; TEXT, any text;
// SOURCE, a file or an LDAP URL);
// "COMMAND --format FORMAT", a format of the command.
int list_words(const CommandContext& context) {
  print_words("", "-C");
  for (const Command* command : context.commands)
    if (command->section != HelpSection::kUnlisted) print_words("", command->name);
  for (const Command* command : context.commands) {
    if (command->section == HelpSection::kUnlisted) continue;
    if (command->formats != nullptr) {
      print_words(command->name, "--print");
      print_words(command->name, "--format");
    }
    for (const std::string_view option : command->options) print_words(command->name, option);
    if (const std::string_view operand = operand_word(command->operands); !operand.empty())
      print_words(command->name, operand);
    if (command->formats == nullptr) continue;
    const std::string format_option = std::string(command->name) + " --format";
    for (const std::string_view format : command->formats()) print_words(format_option, format);
  }
  return exit_status::kDone;
}

}  // namespace

const Command kListWordsCommand = {
    .name = "--list-words",
    .run = list_words,
    .usage = "",
    .section = HelpSection::kUnlisted,
    .help = "",
    .readme = {},
    .synopsis = "",
    .manual = "",
};

}  // namespace kyn
