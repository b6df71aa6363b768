/*
 * Gathers the commands' rows into one constant array of pointers, handed out whole by commands()
 * or searched by command_named(). A new command needs its header and its line in the array, whose
 * order callers see.
 */
#include "command_table.h"

#include <algorithm>

#include "commands/census.h"
#include "commands/check.h"
#include "commands/convert.h"
#include "commands/departments.h"
#include "commands/extract.h"
#include "commands/help.h"
#include "commands/import.h"
#include "commands/list_words.h"
#include "commands/query.h"
#include "commands/version.h"

namespace kyn {
namespace {

// In the order of --help; one line a command.
// clang-format off
constexpr const Command* kCommands[] = {
    &kHelpCommand,
    &kVersionCommand,
    &kConvertCommand,
    &kExtractCommand,
    &kCensusCommand,
    &kDepartmentsCommand,
    &kCheckCommand,
    &kQueryCommand,
    &kImportCommand,
    &kListWordsCommand,
};
// clang-format on

}  // namespace

// A view of the constant array, valid for the whole run.
std::span<const Command* const> commands() {
  return kCommands;
}

// The whole word has to match, capitals included: "--Help" does not find "--help".
const Command* command_named(std::string_view word) {
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [word](const Command* command) { return command->name == word; });
  return found == std::end(kCommands) ? nullptr : *found;
}

}  // namespace kyn
