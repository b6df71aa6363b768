// A fresh working directory for one test: made and entered on construction,
// left and removed on destruction. The program keeps its files in its
// working directory, so file tests run inside one of these.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace kyn::testing {

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Whole-file helpers for fixtures.
void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);
// The names in the working directory, to show which files a step made.
std::set<std::string> directory_entries();

}  // namespace kyn::testing
