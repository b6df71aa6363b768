// Settings written out as the settings file that gives them, for the files
// the package installs: the host's file, in which every line is a comment
// showing a key and its built-in value, and a complete example; and a key
// or a string as the file holds it, for lines the user is given to paste.
#pragma once

#include <string>
#include <string_view>

#include "lists/settings.h"

namespace kyn {

// Every table of `settings` in the form parse_settings reads, in UTF-8;
// with `commented`, "# " before every line, so that the file changes
// nothing until a table is taken out of its comment (a table taken out
// is taken whole, as every table of the file is).
std::string settings_file_text(const Settings& settings, bool commented);

// A string as the settings file holds it: in double quotes, a backslash
// before each quote and backslash, a control character as "\uXXXX".
std::string toml_string(std::string_view utf8);
// A key as the settings file holds it: bare where its rules allow (A-Z,
// a-z, 0-9, "_" and "-"), else as a string.
std::string toml_key(std::string_view utf8);

}  // namespace kyn
