// Fresh directories for one test's files, removed with everything in them.
// A TempDir is only made; a ScopedTempDir is also entered, for tests of
// code that keeps its files in the working directory. The end-to-end tests
// use a TempDir as the working directory of the program they start.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace kyn::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  std::filesystem::path previous_;
  TempDir dir_;
};

// Whole-file helpers for fixtures.
void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);
// The names in the working directory, to show which files a step made.
std::set<std::string> directory_entries();

}  // namespace kyn::testing
