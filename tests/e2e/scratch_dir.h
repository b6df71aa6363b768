// The working directory of one started program: a fresh temporary
// directory, not entered by the test, removed with everything in it; and
// what a run left in such a directory.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kyn::e2e {

using ScratchDir = kyn::testing::TempDir;

// The names in `dir`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& dir);

// Files of a directory by their names: the bytes of each, or nothing for
// one not there.
using FileSet = std::map<std::string, std::optional<std::string>>;
FileSet files_in(const std::filesystem::path& dir, const std::vector<std::string>& names);

}  // namespace kyn::e2e
