// Where the settings come from: the first of these that is there is the
// settings file in force, and it is used whole (nothing is merged from the
// others):
//
//   kyn-list.toml                              the working directory's
//   $XDG_CONFIG_HOME/kyn-list/kyn-list.toml    the user's (~/.config/...)
//   kSystemSettingsDirectory/kyn-list.toml     the host's, for every user
//
// The host's directory is the one the program was built for: the install's
// sysconfdir, so /etc/kyn-list for the prefix /usr; a build with its tests
// has one of its own tree. Names are matched without regard to letter
// case, as every name is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kyn {

inline constexpr const char* kSettingsFileName = "kyn-list.toml";
// The host's directory the program was built for (no "/" at its end).
extern const char* const kSystemSettingsDirectory;

// The files looked for, in order: the working directory's first.
std::vector<std::filesystem::path> settings_file_places();

// The first of `places` that something has the name of; nothing when none
// is there. A place that cannot be looked at (a directory the user may not
// search) throws std::system_error naming it, rather than being passed
// over for a file the user never meant.
std::optional<std::filesystem::path> first_settings_file(
    const std::vector<std::filesystem::path>& places);

// For --help and the manual's readers: the file in force, or a line that
// says the built-in values are.
std::string settings_in_force_text(const std::vector<std::filesystem::path>& places);

}  // namespace kyn
