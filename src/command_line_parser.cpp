#include "command_line_parser.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "command_table.h"
#include "commands/base/command.h"
#include "lists/department_code.h"
#include "text/word_list.h"

namespace kyn {
namespace {

// A usage error, of `command` where the line named one before it.
CommandLine usage_error(std::string error, const Command* command = nullptr) {
  CommandLine line;
  line.command = command;
  line.error = std::move(error);
  return line;
}

bool takes_format(const Command& command) {
  return command.formats != nullptr;
}

// "--extract or --census": the commands that print in a format.
std::string commands_with_formats() {
  std::vector<std::string_view> names;
  for (const Command* command : commands())
    if (takes_format(*command)) names.push_back(command->name);
  return listed(names);
}

// A known word in the wrong place is named as such: only a word the
// program does not know at all is "unknown".
CommandLine misplaced(const std::string& word, const Command* command = nullptr) {
  if (word == "-C") return usage_error("-C DIR goes before the command", command);
  if (command_named(word) != nullptr) return usage_error("one command at a time", command);
  if (word == "--print" || word == "--format")
    return usage_error(word + " goes with " + commands_with_formats(), command);
  for (const Command* other : commands())
    if (std::find(other->options.begin(), other->options.end(), word) != other->options.end())
      return usage_error(word + " goes with " + std::string(other->name), command);
  return usage_error("unknown argument \"" + word + "\"", command);
}

// A mail program hands over what was typed as one argument: each of its
// words is a text of its own.
void add_words(const std::string& argument, std::vector<std::string>& words) {
  for (std::size_t at = argument.find_first_not_of(' '); at != std::string::npos;) {
    const std::size_t end = argument.find(' ', at);
    words.push_back(argument.substr(at, end - at));
    at = argument.find_first_not_of(' ', end);
  }
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::size_t next = 0;
  while (next < arguments.size() && arguments[next] == "-C") {
    if (next + 1 == arguments.size()) return usage_error("-C needs a directory");
    line.directories.push_back(arguments[next + 1]);
    next += 2;
  }
  if (next == arguments.size()) return line;
  const Command* command = command_named(arguments[next]);
  if (command == nullptr) return misplaced(arguments[next]);
  line.command = command;
  const std::string name(command->name);
  for (std::size_t at = next + 1; at < arguments.size(); ++at) {
    const std::string& word = arguments[at];
    if (command->operands == Operands::kTexts) {
      // What a mail program passes on is what its user typed, "--help" or
      // "-C" as much as a name.
      add_words(word, line.texts);
    } else if ((word == "--print" || word == "--format") && takes_format(*command)) {
      if (!line.format.empty()) return usage_error("one of --print and --format, once", command);
      const std::span<const std::string_view> formats = command->formats();
      if (word == "--print") {
        line.format = formats.front();
        continue;
      }
      if (++at == arguments.size())
        return usage_error("--format needs one of " + listed(formats), command);
      const auto known = std::find(formats.begin(), formats.end(), arguments[at]);
      if (known == formats.end())
        return usage_error("unknown format \"" + arguments[at] + "\": " + name +
                               " --format takes " + listed(formats),
                           command);
      line.format = arguments[at];
    } else if (std::find(command->options.begin(), command->options.end(), word) !=
               command->options.end()) {
      if (std::find(line.options.begin(), line.options.end(), word) != line.options.end())
        return usage_error(word + " once", command);
      line.options.push_back(word);
    } else if (command->operands == Operands::kSource &&
               (word == "--" || !word.starts_with("-") || word == "-")) {
      // After "--" the SOURCE may begin with "-"; nothing follows it.
      if (word == "--" && ++at == arguments.size())
        return usage_error("-- needs a SOURCE after it", command);
      if (!line.source.empty()) return usage_error(name + " takes one SOURCE", command);
      line.source = arguments[at];
      if (word == "--" && at + 1 < arguments.size())
        return usage_error(name + " takes one SOURCE", command);
    } else if (command->operands == Operands::kCodes && word != "-C" &&
               command_named(word) == nullptr) {
      line.codes.push_back(department_code(word));
    } else {
      return misplaced(word, command);
    }
  }
  if (command->check != nullptr) {
    std::string fault = command->check(line);
    if (!fault.empty()) return usage_error(std::move(fault), command);
  }
  return line;
}

}  // namespace kyn
