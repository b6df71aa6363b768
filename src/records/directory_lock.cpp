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
#include <utility>

#include "records/file_error.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr auto kQuietWait = std::chrono::seconds(1);
constexpr auto kLookEvery = std::chrono::milliseconds(10);

// Never through a link. A lock file another user made, which this one may
// only read, locks as well.
int open_lock_file(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw_file_error(errno, "cannot lock", path);
  return fd;
}

// Whether the locked file is still the one of that name: the run before
// removed it as it let go, and the next run made a new one.
bool still_in_place(int fd, const fs::path& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

DirectoryLock::DirectoryLock(fs::path lock_file, TurnObserver* observer)
    : path_(std::move(lock_file)) {
  const auto start = std::chrono::steady_clock::now();
  bool waiting_told = false;
  for (;;) {
    fd_ = open_lock_file(path_);
    try {
      while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) throw_file_error(errno, "cannot lock", path_);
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
    if (still_in_place(fd_, path_)) break;
    ::close(fd_);
  }
  if (!waiting_told) return;
  try {
    observer->turn_came();
  } catch (...) {
    ::unlink(path_.c_str());
    ::close(fd_);
    throw;
  }
}

DirectoryLock::~DirectoryLock() {
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace kyn
