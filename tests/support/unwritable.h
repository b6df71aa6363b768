// Makes a file or a directory unwritable for one test, for root too: an
// ordinary user loses the write permission; root, whom permission bits do
// not stop, gets the immutable attribute where the file system has one.
// Everything is made writable again when it goes out of scope.
#pragma once

#include <filesystem>

namespace kyn::testing {

class Unwritable {
 public:
  explicit Unwritable(const std::filesystem::path& path);
  ~Unwritable();
  Unwritable(const Unwritable&) = delete;
  Unwritable& operator=(const Unwritable&) = delete;

  // False when this machine gives no way to do it (then skip the test).
  bool in_force() const { return in_force_; }

 private:
  std::filesystem::path path_;
  bool in_force_ = false;
  bool immutable_ = false;
};

}  // namespace kyn::testing
