/*
 * Flushes a file's parent directory with fsync and reports failure as an exception naming the
 * file.
 */
#include "records/directory_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "records/file_error.h"

namespace kyn {

void sync_directory_of(const std::filesystem::path& file, const char* what_failed) {
  const std::filesystem::path folder = file.parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw_file_error(errno, what_failed, file);
  // The error is saved here because close may change errno before the throw.
  const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  if (error != 0) throw_file_error(error, what_failed, file);
}

}  // namespace kyn
