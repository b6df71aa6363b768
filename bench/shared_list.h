// The list as an organisation shares it: kept in a directory the user may
// not write, named by [list] directory in the settings of a user who works
// in a directory of their own. While a SharedList lives the list's
// directory is not writable (for root too: it is made immutable, where the
// file system allows), so the program takes the path every user but the
// keeper takes: its current KYN-LIST.RND read in place.
#pragma once

#include <filesystem>
#include <optional>

#include "support/unwritable.h"

namespace kyn::bench {

class SharedList {
 public:
  explicit SharedList(const std::filesystem::path& list_dir);
  ~SharedList();
  SharedList(const SharedList&) = delete;
  SharedList& operator=(const SharedList&) = delete;

  // The user's working directory, holding their settings file.
  const std::filesystem::path& user_dir() const { return user_dir_; }
  // Whether the list's directory could be made unwritable here.
  bool unwritable() const { return unwritable_->in_force(); }

 private:
  std::filesystem::path list_dir_;
  std::filesystem::path user_dir_;
  std::optional<testing::Unwritable> unwritable_;  // made once the user's files are
};

}  // namespace kyn::bench
