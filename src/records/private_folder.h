// A folder of this user's alone, for files no other user may choose or
// replace (the user's own copy of a list): reached from a base directory
// one part at a time, with openat and O_NOFOLLOW, so that no link below
// the base is followed; each part made (mode 0700) where it is missing;
// each checked to be a directory this user owns that no one else may read,
// write or enter. The base is the user's own choice ($XDG_CACHE_HOME),
// followed as it is named, and made 0700 where missing as the cache's
// rules ask.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace kyn {

// A part of the way that is not this user's alone: its name and why
// ("/tmp/c/kyn-list belongs to user 1001").
class FolderRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PrivateFolder {
 public:
  enum class Missing { kMake, kIsNone };

  // The folder base/parts[0]/parts[1]/...; nothing when a part is missing
  // and `missing` is kIsNone. Throws FolderRefused for a part that is not
  // private, std::system_error for a file error (a base that cannot be
  // made: a home that may not be written).
  static std::optional<PrivateFolder> open(const std::filesystem::path& base,
                                           std::span<const std::string> parts, Missing missing);
  ~PrivateFolder();
  PrivateFolder(PrivateFolder&& other) noexcept;
  PrivateFolder& operator=(PrivateFolder&& other) noexcept;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  int descriptor() const { return fd_; }
  // Its name as the user knows it.
  const std::filesystem::path& path() const { return path_; }
  // A name for this very folder, whatever becomes of the names on the way
  // to it, while this object lives: /proc/self/fd/N where the system shows
  // the process's descriptors there, path() where it does not.
  std::filesystem::path proven_path() const;

 private:
  PrivateFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

  int fd_ = -1;
  std::filesystem::path path_;
};

// "/proc/self/fd/N" for the open descriptor `fd`, where that name reaches
// the very file `fd` is open on; nothing where the system has no such
// names (no /proc).
std::optional<std::filesystem::path> descriptor_path(int fd);

}  // namespace kyn
