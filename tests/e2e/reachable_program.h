// The program as another user runs it: a copy in a scratch directory every
// user may enter (0755), since the build tree may lie in a home no one
// else may enter (root's, or any new home on Debian). It needs nothing of
// the build tree: its own libraries are linked in, the system's are where
// every user reaches them. Removed with its directory.
#pragma once

#include <filesystem>

#include "support/temp_dir.h"

namespace kyn::e2e {

class ReachableProgram {
 public:
  ReachableProgram();
  const std::filesystem::path& path() const { return path_; }

 private:
  kyn::testing::TempDir dir_;
  std::filesystem::path path_;
};

}  // namespace kyn::e2e
