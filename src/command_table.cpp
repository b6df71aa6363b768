#include "command_table.h"

#include <algorithm>
#include <cstddef>

#include "batch_commands.h"
#include "command_line.h"
#include "import_command.h"
#include "lists/census/census_formats.h"
#include "lists/formats/extraction_formats.h"

namespace kyn {
namespace {

constexpr std::string_view kImportOptions[] = {"--dry-run", "--force"};

constexpr Command kCommands[] = {
    {.name = "--help",
     .run = answer_help,
     .usage = "--help",
     .usage_place = 0,
     .section = HelpSection::kAnswers,
     .help = "  --help                    show this text and end\n"},
    {.name = "--version",
     .run = answer_version,
     .usage = "--version",
     .usage_place = 1,
     .section = HelpSection::kAnswers,
     .help = "  --version                 show the version and end\n"},
    {.name = "--convert",
     .run = run_convert,
     .needs_settings = true,
     .usage = "--convert",
     .usage_place = 2,
     .section = HelpSection::kWritesFiles,
     .help = "  --convert                 make KYN-LIST.RND afresh from E-MAIL.KYN\n"},
    {.name = "--extract",
     .run = run_extract,
     .needs_settings = true,
     .needs_list = true,
     .formats = extraction_format_names,
     .takes_codes = true,
     .usage = "--extract [--print | --format FORMAT] CODE...",
     .usage_place = 3,
     .section = HelpSection::kWritesFiles,
     .help = "  --extract CODE...         the addresses of 1 to 20 departments, by the\n"
             "                            code in their addresses (qrt for @qrt.), into\n"
             "                            KYN-DEPT.CC, KYN-DEPT.LST and KYN-DEPT.RND\n"},
    {.name = "--census",
     .run = run_census,
     .needs_settings = true,
     .needs_list = true,
     .formats = census_format_names,
     .usage = "--census [--print | --format FORMAT]",
     .usage_place = 4,
     .section = HelpSection::kWritesFiles,
     .help = "  --census                  count the staff of every department into\n"
             "                            KYN-DEPT.@ and KYN-DEPT.ALL\n"},
    {.name = "--departments",
     .run = run_departments,
     .needs_settings = true,
     .usage = "--departments",
     .usage_place = 6,
     .section = HelpSection::kWritesNothing,
     .help = "  --departments             print the department table in force: code, tab,\n"
             "                            name, sorted by code\n"},
    // Run by a program of its own, which reads the settings itself.
    {.name = "--import",
     .run = run_import,
     .options = kImportOptions,
     .takes_source = true,
     .usage = "--import [--dry-run] [--force] [SOURCE]",
     .usage_place = 8,
     .section = HelpSection::kWritesFiles,
     .help = "  --import [SOURCE]         make E-MAIL.KYN and KYN-LIST.RND afresh from an\n"
             "                            LDAP URL or a .ldif, .csv or .vcf file (else\n"
             "                            [import] source in the settings)\n"},
    // It reads the settings file itself: a fault in it is a finding.
    {.name = "--check",
     .run = run_check,
     .usage = "--check",
     .usage_place = 7,
     .section = HelpSection::kWritesNothing,
     .help = "  --check                   print what is wrong in E-MAIL.KYN, one line each\n"
             "                            (E-MAIL.KYN:LINE: what); status 1 if anything,\n"
             "                            2 without a list or a usable kyn-list.toml\n"},
    {.name = "--query",
     .run = run_query,
     .needs_settings = true,
     .needs_list = true,
     .answers_a_mail_program = true,
     .takes_texts = true,
     .usage = "--query TEXT...",
     .usage_place = 5,
     .section = HelpSection::kWritesNothing,
     .help = "  --query [TEXT...]         the entries whose name, department or address\n"
             "                            holds every TEXT (no TEXT: every entry), for a\n"
             "                            mail program's query command: exit status 1\n"
             "                            when there is none\n"},
};

// Each place of the usage line is taken by exactly one command.
constexpr bool usage_places_are_each_taken_once() {
  constexpr std::size_t kCount = std::size(kCommands);
  for (std::size_t place = 0; place < kCount; ++place) {
    std::size_t taken = 0;
    for (const Command& command : kCommands)
      if (command.usage_place == static_cast<int>(place)) ++taken;
    if (taken != 1) return false;
  }
  return true;
}
static_assert(usage_places_are_each_taken_once());

}  // namespace

std::span<const Command> commands() {
  return kCommands;
}

const Command* command_named(std::string_view word) {
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [word](const Command& command) { return command.name == word; });
  return found == std::end(kCommands) ? nullptr : found;
}

}  // namespace kyn
