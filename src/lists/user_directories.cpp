/*
 * Finds the per-user settings and cache directories from the environment, falling back to the home
 * directory. Both public functions go through base_directory, and an empty path means that no
 * absolute starting point was found.
 */
#include "lists/user_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramFolder = "kyn-list";

fs::path absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  // The test for "/" also turns away an empty value, whose first character is the terminating
  // null.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

// $HOME, else the home directory of the user's entry in the password file.
fs::path home_directory() {
  fs::path home = absolute_variable("HOME");
  if (!home.empty()) return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') return entry->pw_dir;
  return {};
}

fs::path base_directory(const char* variable, const char* under_home) {
  fs::path base = absolute_variable(variable);
  if (base.empty()) {
    const fs::path home = home_directory();
    // Without this return, the join would give the relative path .config/kyn-list, which depends
    // on the working directory.
    if (home.empty()) return {};
    base = home / under_home;
  }
  return base / kProgramFolder;
}

}  // namespace

fs::path user_config_directory() {
  return base_directory("XDG_CONFIG_HOME", ".config");
}

fs::path user_cache_directory() {
  return base_directory("XDG_CACHE_HOME", ".cache");
}

}  // namespace kyn
