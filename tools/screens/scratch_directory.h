// A fresh working directory for one session: made under the system's
// temporary directory with a copy of the sample list as the text list,
// made the current directory while it lives, then removed with all that
// the session wrote there.
#pragma once

#include <filesystem>

namespace kyn::screens {

class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::filesystem::path& sample_list);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace kyn::screens
