/*
 * Moves the whole process into a new directory and back again, so instances that overlap must end
 * in reverse order of their making.
 */
#include "scratch_directory.h"

#include <stdlib.h>  // mkdtemp

#include <cerrno>
#include <string>
#include <system_error>

#include "lists/list_conversion.h"

namespace kyn::screens {

ScratchDirectory::ScratchDirectory(const std::filesystem::path& sample_list)
    : previous_(std::filesystem::current_path()) {
  std::string name = (std::filesystem::temp_directory_path() / "kyn-screens-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so `name` then holds the real path.
  if (mkdtemp(name.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make " + name);
  path_ = name;
  // No destructor runs when a constructor throws, so the new directory is removed here.
  try {
    std::filesystem::copy_file(sample_list, path_ / kTextListName);
    std::filesystem::current_path(path_);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    throw;
  }
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;  // a destructor cannot report; the directory is only scratch
  // Leaves the directory before it is removed.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kyn::screens
