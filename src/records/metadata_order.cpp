// The kind of file system is its magic number (statfs). Whether an ext4
// keeps its journal the kernel says in /sys/fs/ext4/DEVICE/journal_task: the
// number of the journal's thread (0 where this PID namespace cannot see it),
// or "<none>"; DEVICE is the name /sys/dev/block/MAJOR:MINOR links to.
#include "records/metadata_order.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <string>

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr unsigned long kExtMagic = 0xEF53;  // ext2, ext3 and ext4
constexpr unsigned long kXfsMagic = 0x58465342;

std::string device_name(dev_t device) {
  const std::string link =
      "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::array<char, 4096> target{};
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
  if (length <= 0) return {};
  const std::string path(target.data(), static_cast<std::size_t>(length));
  return path.substr(path.rfind('/') + 1);
}

bool keeps_a_journal(dev_t device) {
  const std::string name = device_name(device);
  if (name.empty()) return false;
  const std::string task = "/sys/fs/ext4/" + name + "/journal_task";
  const int fd = ::open(task.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char first = 0;
  const bool read = ::read(fd, &first, 1) == 1;
  ::close(fd);
  return read && first >= '0' && first <= '9';
}

}  // namespace

bool logs_metadata_in_order(const fs::path& directory) {
  const char* const name = directory.empty() ? "." : directory.c_str();
  struct statfs file_system {};
  if (::statfs(name, &file_system) != 0) return false;
  const auto magic = static_cast<unsigned long>(file_system.f_type);
  if (magic == kXfsMagic) return true;
  struct stat status {};
  return magic == kExtMagic && ::stat(name, &status) == 0 && keeps_a_journal(status.st_dev);
}

}  // namespace kyn
