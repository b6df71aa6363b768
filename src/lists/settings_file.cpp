/*
 * Lists the places a settings file may be, nearest first, and picks the first where the name
 * exists. The search stops there whether or not that file can be read, so an unusable one is not
 * quietly passed over.
 */
#include "lists/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "lists/user_directories.h"
#include "records/file_error.h"
#include "records/record_file.h"

namespace kyn {

namespace fs = std::filesystem;

const char* const kSystemSettingsDirectory = KYN_HOST_SETTINGS_DIRECTORY;

std::vector<fs::path> settings_file_places() {
  std::vector<fs::path> places{kSettingsFileName};
  const fs::path user = user_config_directory();
  if (!user.empty()) places.push_back(user / kSettingsFileName);
  places.push_back(fs::path(kSystemSettingsDirectory) / kSettingsFileName);
  return places;
}

std::optional<fs::path> first_settings_file(const std::vector<fs::path>& places) {
  for (const fs::path& place : places) {
    const fs::path path = resolve_file_name(place.string());
    struct stat status {};
    // With lstat a link whose target is gone still counts as there, so the search ends at it
    // instead of going on to the next place.
    if (::lstat(path.c_str(), &status) == 0) return path;
    // A folder of the way that is not there (or is a file) holds nothing.
    if (errno != ENOENT && errno != ENOTDIR) throw_file_error(errno, "cannot read", path);
  }
  return std::nullopt;
}

std::string settings_in_force_text(const std::vector<fs::path>& places) {
  try {
    const std::optional<fs::path> file = first_settings_file(places);
    if (!file) return "none is there, so the built-in values are in force";
    return "the one in force here is " + file->string();
  } catch (const std::system_error& error) {
    // A place that cannot be looked at becomes the answer itself, not an exception.
    return error.what();
  }
}

}  // namespace kyn
