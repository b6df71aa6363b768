/*
 * Puts a user's directory beside the list's, with a settings file naming the list by absolute
 * path, then locks the list.
 */
#include "shared_list.h"

#include <fstream>
#include <system_error>

namespace kyn::bench {

namespace fs = std::filesystem;

SharedList::SharedList(const fs::path& list_dir)
    : list_dir_(fs::absolute(list_dir)),
      user_dir_(list_dir_.parent_path() / (list_dir_.filename().string() + "-user")) {
  fs::create_directories(user_dir_);
  std::ofstream(user_dir_ / "kyn-list.toml")
      << "[list]\ndirectory = \"" << list_dir_.string() << "\"\n";
  unwritable_.emplace(list_dir_);
}

SharedList::~SharedList() {
  // Unlocked first, so the list is writable again whatever the removal does.
  unwritable_.reset();
  std::error_code ignored;
  fs::remove_all(user_dir_, ignored);
}

}  // namespace kyn::bench
