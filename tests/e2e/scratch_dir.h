// A fresh directory for one test's files, removed with everything in it.
// The program runs in it as its working directory, so each test sees only
// the files it put there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kyn::e2e {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace kyn::e2e
