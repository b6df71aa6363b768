// Settings written out as the settings file that gives them, for the files
// the package installs: the host's file, in which every line is a comment
// showing a key and its built-in value, and a complete example.
#pragma once

#include <string>

#include "lists/settings.h"

namespace kyn {

// Every table of `settings` in the form parse_settings reads, in UTF-8;
// with `commented`, "# " before every line, so that the file changes
// nothing until a table is taken out of its comment (a table taken out
// is taken whole, as every table of the file is).
std::string settings_file_text(const Settings& settings, bool commented);

}  // namespace kyn
