/*
 * Finds the list the settings name and judges by file sizes alone whether it can be read, throwing
 * CommandFailed where it cannot.
 */
#include "commands/base/list_in_force.h"

#include <cstdint>
#include <optional>
#include <string>

#include "commands/base/command_failed.h"
#include "lists/list_conversion.h"
#include "lists/settings.h"
#include "records/record_file.h"

namespace kyn {

ListLocation list_in_force(const Settings& settings) {
  return locate_list(settings.list_directory);
}

// The constant is the first count that is enough, so the message names one less.
std::string too_short(std::int64_t lines) {
  return std::to_string(lines) + (lines == 1 ? " line" : " lines") +
         ": the screens and commands need a list of more than " +
         std::to_string(kFewestListLines - 1) + " lines (" + kListFileName + " over " +
         std::to_string(kSmallestListBytes) + " bytes)";
}

void require_list(ListLocation& location, TurnObserver& turn) {
  // Comes before the size is taken, so that the checks below judge the renewed copy.
  if (location.own_copy && !own_copy_current(location)) make_own_copy(location, &turn);
  const std::optional<std::int64_t> size = existing_file_size(location.list_file.string());
  // The text list matters only when the list file is missing: it decides whether a conversion
  // would help.
  if (!size && !existing_file_size(location.text_list.string()))
    throw CommandFailed{location.text_list.string() + " is missing: there is no list to read"};
  if (!size)
    throw CommandFailed{location.list_file.string() + " is missing: make it from " +
                        location.text_list.string() + " with kyn-list --convert"};
  if (holds_a_list(*size)) return;
  // Integer division counts whole records and drops a partial last one.
  throw CommandFailed{location.list_file.string() + " holds " +
                      too_short(*size / RecordFile::kRecordLength)};
}

}  // namespace kyn
