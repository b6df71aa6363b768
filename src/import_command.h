// --import: kyn-list runs the import program, kyn-list-import, in its
// place, as git runs its commands. The program is found where kyn-list
// itself is, never through PATH, so nothing from outside chooses what
// runs: beside kyn-list (the build tree), else in the libexec directory
// of the prefix kyn-list is installed in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "command_line.h"
#include "lists/settings.h"

namespace kyn {

inline constexpr const char* kImportProgramName = "kyn-list-import";

// The libexec directory of the prefix a kyn-list at `program` is
// installed in (PREFIX/libexec/kyn-list for PREFIX/bin/kyn-list).
std::filesystem::path installed_import_folder(const std::filesystem::path& program);

// Where kyn-list-import is for a kyn-list at `program` (a file's real
// path), or nothing when it is in neither place.
std::optional<std::filesystem::path> import_program_beside(const std::filesystem::path& program);

// Runs kyn-list-import with what followed --import; returns only when it
// cannot (exit status 1, the places it looked in said on stderr).
int run_import(const CommandLine& command_line, const Settings& settings);

}  // namespace kyn
