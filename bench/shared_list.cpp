#include "shared_list.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;

bool set_immutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

SharedList::SharedList(const fs::path& list_dir)
    : list_dir_(fs::absolute(list_dir)),
      user_dir_(list_dir_.parent_path() / (list_dir_.filename().string() + "-user")) {
  fs::create_directories(user_dir_);
  std::ofstream(user_dir_ / "kyn-list.toml")
      << "[list]\ndirectory = \"" << list_dir_.string() << "\"\n";
  if (::geteuid() == 0) {
    immutable_ = set_immutable(list_dir_, true);
    unwritable_ = immutable_;
  } else {
    std::error_code error;
    fs::permissions(list_dir_, fs::perms::owner_write, fs::perm_options::remove, error);
    unwritable_ = !error;
  }
}

SharedList::~SharedList() {
  std::error_code ignored;
  if (immutable_)
    set_immutable(list_dir_, false);
  else
    fs::permissions(list_dir_, fs::perms::owner_write, fs::perm_options::add, ignored);
  fs::remove_all(user_dir_, ignored);
}

}  // namespace kyn::bench
