// The lock is looked at every few milliseconds rather than waited for in
// flock, so that a wait can be told about after a moment and given up
// when the program is asked to end.
#include "records/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "records/directory_sync.h"
#include "records/file_error.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr auto kQuietWait = std::chrono::seconds(1);
constexpr auto kLookEvery = std::chrono::milliseconds(10);

fs::path named(const fs::path& directory) {
  return directory.empty() ? fs::path(".") : directory;
}

// Read-only: whoever may list the directory may lock it.
int open_directory(const fs::path& directory) {
  return ::open(named(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Whether the locked directory is still the one of that name: one put in
// its place while this run waited is locked by runs that came after, and
// this run must take its turn there instead.
bool still_in_place(int fd, const fs::path& directory) {
  struct stat held {};
  struct stat now {};
  return ::fstat(fd, &held) == 0 && ::stat(named(directory).c_str(), &now) == 0 &&
         held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

}  // namespace

DirectoryLock::DirectoryLock(const fs::path& directory, TurnObserver* observer) {
  const auto start = std::chrono::steady_clock::now();
  bool waiting_told = false;
  for (;;) {
    fd_ = open_directory(directory);
    if (fd_ < 0) throw_file_error(errno, "cannot lock", named(directory));
    try {
      while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
          throw_file_error(errno, "cannot lock", named(directory));
        std::this_thread::sleep_for(kLookEvery);
        if (observer == nullptr) continue;
        if (!waiting_told && std::chrono::steady_clock::now() - start >= kQuietWait) {
          waiting_told = true;
          observer->waiting_for_another_run();
        }
        observer->still_waiting();
      }
    } catch (...) {
      ::close(fd_);
      throw;
    }
    if (still_in_place(fd_, directory)) break;
    ::close(fd_);
  }
  if (!waiting_told) return;
  try {
    observer->turn_came();
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

std::unique_ptr<DirectoryLock> DirectoryLock::if_free(const fs::path& directory) {
  const int fd = open_directory(directory);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !still_in_place(fd, directory)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<DirectoryLock>(new DirectoryLock(fd));
}

DirectoryLock::~DirectoryLock() {
  ::close(fd_);
}

void DirectoryLock::sync(const fs::path& file, const char* what_failed) const {
  sync_open_directory(fd_, file, what_failed);
}

}  // namespace kyn
