#include "records/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "records/file_error.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The base and every folder of the way to it made where missing, each for
// this user alone (the umask may take more away, never add).
int open_base(const fs::path& base) {
  fs::path made;
  for (const fs::path& part : base) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
      throw_file_error(errno, "cannot make", made);
  }
  const int fd = ::open(base.c_str(), kFolderFlags);
  if (fd < 0) throw_file_error(errno, "cannot open", base);
  return fd;
}

std::string mode_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Why `name` in the folder `parent` is no private folder of this user's;
// nothing when it is one. `status` is its own status, links not followed.
std::optional<std::string> refusal(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return "is a link";
  if (!S_ISDIR(status.st_mode)) return "is not a directory";
  if (status.st_uid != ::geteuid())
    return "belongs to user " + std::to_string(status.st_uid) + ", not to this one";
  if ((status.st_mode & 077) != 0)
    return "may be used by other users (mode " + mode_text(status.st_mode) + ")";
  return std::nullopt;
}

[[noreturn]] void refuse(const fs::path& path, const std::string& why) {
  throw FolderRefused(path.string() + " " + why);
}

// The part `name` of the open folder `parent`, made where missing if
// `missing` says so; -1 when it is missing and is not to be made.
int open_part(int parent, const std::string& name, const fs::path& path,
              PrivateFolder::Missing missing) {
  for (bool made = false;; made = true) {
    const int fd = ::openat(parent, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (fd >= 0) {
      struct stat status {};
      if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw_file_error(error, "cannot open", path);
      }
      if (const std::optional<std::string> why = refusal(status)) {
        ::close(fd);
        refuse(path, *why);
      }
      return fd;
    }
    const int error = errno;
    if (error == ENOENT && !made) {
      if (missing == PrivateFolder::Missing::kIsNone) return -1;
      if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
        throw_file_error(errno, "cannot make", path);
      continue;  // opened and checked as if it had been there
    }
    // A link, a file, or another user's folder this one may not open.
    struct stat status {};
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
      if (const std::optional<std::string> why = refusal(status)) refuse(path, *why);
    throw_file_error(error, "cannot open", path);
  }
}

}  // namespace

std::optional<PrivateFolder> PrivateFolder::open(const fs::path& base,
                                                 std::span<const std::string> parts,
                                                 Missing missing) {
  PrivateFolder folder(open_base(base), base);
  for (const std::string& name : parts) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
      throw std::invalid_argument("a private folder's part is one name: " + name);
    const fs::path path = folder.path_ / name;
    const int fd = open_part(folder.fd_, name, path, missing);
    if (fd < 0) return std::nullopt;
    folder = PrivateFolder(fd, path);
  }
  return folder;
}

PrivateFolder::~PrivateFolder() {
  if (fd_ >= 0) ::close(fd_);
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

fs::path PrivateFolder::proven_path() const {
  return descriptor_path(fd_).value_or(path_);
}

std::optional<fs::path> descriptor_path(int fd) {
  const fs::path path = "/proc/self/fd/" + std::to_string(fd);
  struct stat named {};
  struct stat open {};
  if (::stat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0) return std::nullopt;
  if (named.st_dev != open.st_dev || named.st_ino != open.st_ino) return std::nullopt;
  return path;
}

}  // namespace kyn
