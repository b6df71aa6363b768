/*
 * Both functions end in one fsync; the first opens and closes its own descriptor, the second
 * leaves the caller's open.
 */
#include "records/directory_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "records/file_error.h"

namespace kyn {

void sync_directory_of(const std::filesystem::path& file, const char* what_failed) {
  const std::filesystem::path folder = file.parent_path();
  // A bare name such as KYN-DEPT.CC has an empty parent path, which open would reject with ENOENT.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw_file_error(errno, what_failed, file);
  try {
    sync_open_directory(fd, file, what_failed);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

void sync_open_directory(int directory_fd, const std::filesystem::path& file,
                         const char* what_failed) {
  if (::fsync(directory_fd) != 0 && errno != EINVAL) throw_file_error(errno, what_failed, file);
}

}  // namespace kyn
