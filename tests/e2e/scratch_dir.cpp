/*
 * Lists what a run left in a directory, and reads chosen files back, in sorted forms a test can
 * compare.
 */
#include "e2e/scratch_dir.h"

#include <algorithm>

namespace kyn::e2e {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A name given twice makes one entry, and a directory of that name counts as not there.
FileSet files_in(const fs::path& dir, const std::vector<std::string>& names) {
  FileSet files;
  for (const std::string& name : names)
    files[name] = fs::is_regular_file(dir / name)
                      ? std::optional<std::string>(kyn::testing::read_file(dir / name))
                      : std::nullopt;
  return files;
}

}  // namespace kyn::e2e
