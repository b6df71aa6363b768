/*
 * Takes write access away from a path on construction and gives it back on destruction, through an
 * inode flag when the effective user is root and through permission bits otherwise. immutable_
 * records that the flag was set and so picks the way back. A refused change leaves in_force_ false
 * instead of throwing.
 */
#include "support/unwritable.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <system_error>

namespace kyn::testing {
namespace {

namespace fs = std::filesystem;

bool set_immutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // The present flags are read first so that the others are written back unchanged.
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

Unwritable::Unwritable(const fs::path& path) : path_(path) {
  if (::geteuid() == 0) {
    immutable_ = set_immutable(path_, true);
    in_force_ = immutable_;
    return;
  }
  std::error_code error;
  fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, error);
  in_force_ = !error;
}

Unwritable::~Unwritable() {
  if (immutable_) {
    set_immutable(path_, false);
    return;
  }
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ignored);
}

}  // namespace kyn::testing
