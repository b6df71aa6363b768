// Menu entry 1: the whole employee list, 23 records a page on rows 1-23,
// with the hot keys on row 24 and the title line on row 25; without a list
// long enough, the list-too-small screen naming `contact`.
#pragma once

#include <filesystem>

#include "console/console.h"
#include "lists/contact.h"
#include "lists/list_conversion.h"

namespace kyn {

// Returns when the user leaves the list for the menu; the list read is
// `list_file`.
void run_list_browser(Console& console, const Contact& contact, double speed,
                      const std::filesystem::path& list_file = kListFileName);

}  // namespace kyn
