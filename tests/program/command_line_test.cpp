// The command line as the parser takes it apart, and the usage line and
// --help made from the table of commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "command_line_parser.h"
#include "command_table.h"
#include "commands/base/command.h"
#include "commands/base/usage_text.h"
#include "lists/census/census_formats.h"
#include "lists/formats/extraction_formats.h"
#include "lists/settings_file.h"
#include "text/word_list.h"

namespace kyn {
namespace {

// What a parse gave, in a form a failed comparison prints whole.
struct Parsed {
  std::string command = {};  // "" for none
  std::vector<std::string> directories = {};
  std::string format = {};
  std::vector<std::string> codes = {};
  std::vector<std::string> texts = {};
  std::vector<std::string> options = {};
  std::string source = {};
  std::string error = {};
  bool operator==(const Parsed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& words) {
  for (const std::string& word : words) out << '"' << word << "\" ";
  return out;
}
std::ostream& operator<<(std::ostream& out, const Parsed& parsed) {
  return out << "command " << parsed.command << ", directories " << parsed.directories
             << ", format \"" << parsed.format << "\", codes " << parsed.codes << ", texts "
             << parsed.texts << ", options " << parsed.options << ", source \"" << parsed.source
             << "\", error \"" << parsed.error << '"';
}

Parsed parsed(const std::vector<std::string>& arguments) {
  const CommandLine line = parse_command_line(arguments);
  return {line.command == nullptr ? "" : std::string(line.command->name),
          line.directories,
          line.format,
          line.codes,
          line.texts,
          line.options,
          line.source,
          line.error};
}

// A usage error, before a command or of `command`.
Parsed error(std::string message, std::string command = "") {
  return {.command = std::move(command), .error = std::move(message)};
}

TEST(CommandLine, takes_each_argument_vector_apart) {
  const std::string extraction_formats = listed(extraction_format_names());
  const std::string census_formats = listed(census_format_names());
  const struct {
    std::vector<std::string> arguments;
    Parsed expected;
  } cases[] = {
      {{}, {}},
      {{"-C", "a", "-C", "b"}, {.directories = {"a", "b"}}},
      {{"-C", "a", "--census"}, {.command = "--census", .directories = {"a"}}},
      {{"--help"}, {.command = "--help"}},
      {{"--version"}, {.command = "--version"}},
      {{"--convert"}, {.command = "--convert"}},
      {{"--departments"}, {.command = "--departments"}},
      {{"--check"}, {.command = "--check"}},
      // Codes are lower-cased, A-Z only, and keep their order.
      {{"--extract", "QRT", "bx", "ÄB"}, {.command = "--extract", .codes = {"qrt", "bx", "Äb"}}},
      {{"--extract", "qrt", "--print"}, {.command = "--extract", .format = "cc", .codes = {"qrt"}}},
      {{"--extract", "--format", "vcard", "qrt"},
       {.command = "--extract", .format = "vcard", .codes = {"qrt"}}},
      {{"--census", "--print"}, {.command = "--census", .format = "text"}},
      {{"--census", "--format", "csv"}, {.command = "--census", .format = "csv"}},
      // A mail program hands what was typed over as one argument.
      {{"--query", " ann  berg ", "x"}, {.command = "--query", .texts = {"ann", "berg", "x"}}},
      // No text: every entry, as a mail program asks for an empty line.
      {{"--query"}, {.command = "--query"}},
      {{"--query", "  "}, {.command = "--query"}},
      // Everything after it is text: a mail program passes on what was
      // typed, words that look like options as much as names.
      {{"--query", "--help"}, {.command = "--query", .texts = {"--help"}}},
      {{"--query", "-C", "/tmp", "alby"}, {.command = "--query", .texts = {"-C", "/tmp", "alby"}}},
      {{"--query", "--extract", "--print", "--query"},
       {.command = "--query", .texts = {"--extract", "--print", "--query"}}},
      // A format's name is a code when no --format comes before it.
      {{"--extract", "csv"}, {.command = "--extract", .codes = {"csv"}}},

      // The import's options in any order, its SOURCE anywhere among them,
      // after "--" a SOURCE that begins with "-".
      {{"--import"}, {.command = "--import"}},
      {{"--import", "people.csv", "--dry-run"},
       {.command = "--import", .options = {"--dry-run"}, .source = "people.csv"}},
      {{"--import", "--force", "--dry-run", "ldap://h/dc=x??sub"},
       {.command = "--import",
        .options = {"--force", "--dry-run"},
        .source = "ldap://h/dc=x??sub"}},
      {{"--import", "--", "-odd.csv"}, {.command = "--import", .source = "-odd.csv"}},
      {{"--import", "a.csv", "b.csv"}, error("--import takes one SOURCE", "--import")},
      {{"--import", "--", "a.csv", "b.csv"}, error("--import takes one SOURCE", "--import")},
      {{"--import", "--dry-run", "--dry-run"}, error("--dry-run once", "--import")},
      {{"--import", "--"}, error("-- needs a SOURCE after it", "--import")},
      {{"--import", "--print"}, error("--print goes with --extract or --census", "--import")},
      {{"--census", "--force"}, error("--force goes with --import", "--census")},

      {{"-C"}, error("-C needs a directory")},
      {{"--census", "-C", "a"}, error("-C DIR goes before the command", "--census")},
      {{"--help", "--version"}, error("one command at a time", "--help")},
      {{"--extract", "qrt", "--census"}, error("one command at a time", "--extract")},
      {{"--print"}, error("--print goes with --extract or --census")},
      {{"--check", "--format", "csv"},
       error("--format goes with --extract or --census", "--check")},
      {{"--bogus"}, error("unknown argument \"--bogus\"")},
      {{""}, error("unknown argument \"\"")},
      {{"--departments", "qrt"}, error("unknown argument \"qrt\"", "--departments")},
      {{"--extract", "--print", "--format", "csv", "a"},
       error("one of --print and --format, once", "--extract")},
      {{"--census", "--format"}, error("--format needs one of " + census_formats, "--census")},
      {{"--census", "--format", "cc"},
       error("unknown format \"cc\": --census --format takes " + census_formats, "--census")},
      {{"--extract", "--format", "x", "a"},
       error("unknown format \"x\": --extract --format takes " + extraction_formats, "--extract")},
      {{"--extract"}, error("--extract needs 1 to 20 department codes", "--extract")},
      {{"--extract", "--print"}, error("--extract needs 1 to 20 department codes", "--extract")},
      {{"--extract", "a@b"},
       error("a department code may not hold \"@\" or \".\": \"a@b\"", "--extract")},
      {{"--extract", "a.b"},
       error("a department code may not hold \"@\" or \".\": \"a.b\"", "--extract")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(parsed(c.arguments), c.expected);
  }
}

// As many words as the query has bits for, and no more; the words of
// one argument count one by one.
TEST(CommandLine, takes_64_query_words_and_no_more) {
  std::string words;
  for (int i = 1; i <= 64; ++i) words += " w" + std::to_string(i);
  EXPECT_EQ(parsed({"--query", words}).texts.size(), 64u);
  EXPECT_EQ(parsed({"--query", words, "w65"}),
            error("--query takes no more than 64 words", "--query"));
}

TEST(CommandLine, takes_twenty_codes_and_no_more) {
  std::vector<std::string> arguments = {"--extract"};
  for (int i = 0; i < 20; ++i)
    arguments.push_back("c" + std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(parsed(arguments).error, "");
  arguments.push_back("cz");
  EXPECT_EQ(parsed(arguments),
            error("--extract takes no more than 20 department codes", "--extract"));
}

// The usage line scripts and users have always been shown, the import at
// its end.
TEST(CommandLine, the_usage_line_names_every_command_in_its_old_order) {
  EXPECT_EQ(usage_line(commands()),
            "usage: kyn-list [-C DIR] [--help | --version | --convert | --extract [--print | "
            "--format FORMAT] CODE... | --census [--print | --format FORMAT] | --query TEXT... | "
            "--departments | --check | --import [--dry-run] [--force] [SOURCE]]");
}

// The usage line's places, 0 to one less than the number of listed
// commands, are each taken by exactly one of them.
TEST(CommandLine, each_place_of_the_usage_line_is_taken_once) {
  std::vector<int> places;
  for (const Command* command : commands())
    if (command->section != HelpSection::kUnlisted) places.push_back(command->usage_place);
  std::sort(places.begin(), places.end());
  for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], static_cast<int>(i));
}

// Every command of the table is in the usage line and has its paragraph
// in --help, but for one that is for programs, which is in neither; each
// is what the parser takes its word for.
TEST(CommandLine, every_command_is_in_the_usage_line_and_the_help) {
  const std::string usage = usage_line(commands());
  const std::string help = command_help_text(commands());
  EXPECT_TRUE(help.starts_with(usage + "\n\n"));
  for (const Command* row : commands()) {
    const Command& command = *row;
    SCOPED_TRACE(command.name);
    EXPECT_EQ(command_named(command.name), row);
    if (command.section == HelpSection::kUnlisted) {
      EXPECT_EQ(help.find(command.name), std::string::npos);
      continue;
    }
    EXPECT_NE(usage.find(command.usage), std::string::npos);
    EXPECT_TRUE(command.usage.starts_with(command.name));
    EXPECT_TRUE(command.help.starts_with("  " + std::string(command.name) + " "));
    EXPECT_NE(help.find(command.help), std::string::npos);
  }
}

// The formats come from their tables: each is named, and the lines they
// fill stay as narrow as the rest of the text.
TEST(CommandLine, the_help_names_every_format_within_76_columns) {
  const std::string help = command_help_text(commands());
  for (const Command* command : commands()) {
    if (command->formats == nullptr) continue;
    for (const std::string_view format : command->formats()) {
      SCOPED_TRACE(std::string(command->name) + " " + std::string(format));
      EXPECT_NE(help.find(" " + std::string(format)), std::string::npos);
    }
  }
  for (std::size_t at = 0; at < help.size();) {
    const std::size_t end = help.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "the text ends its last line";
    const std::string line = help.substr(at, end - at);
    // The host's settings file is named as long as its path on this host.
    if (!line.starts_with("usage: ") && line.find(kSystemSettingsDirectory) == std::string::npos) {
      EXPECT_LE(line.size(), 76u) << line;
    }
    at = end + 1;
  }
}

}  // namespace
}  // namespace kyn
