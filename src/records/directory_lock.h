// Runs of the program in one directory take turns at putting files in
// place there: an advisory lock (flock) on the directory itself, which the
// kernel lets go when its holder ends, however it ends. Every user who may
// read the directory may open it, whoever came first and under whatever
// umask, and nothing is left behind to be cleaned up; a lock file an
// earlier version left there is no part of it.
#pragma once

#include <filesystem>
#include <memory>

namespace kyn {

// Told when a run must wait for its turn.
class TurnObserver {
 public:
  virtual ~TurnObserver() = default;
  // The wait has lasted a moment (a second): say so. Called once a wait.
  virtual void waiting_for_another_run() = 0;
  // Between looks at the lock, every few milliseconds of a wait; may throw
  // to give up waiting.
  virtual void still_waiting() {}
  // The turn came after waiting_for_another_run.
  virtual void turn_came() {}
};

class DirectoryLock {
 public:
  // Waits until this run holds the lock of `directory` (the working
  // directory when empty), telling `observer` (if any) about a wait. A file
  // error throws std::system_error "cannot lock DIRECTORY".
  DirectoryLock(const std::filesystem::path& directory, TurnObserver* observer);
  // The lock if it is free now; nothing when another run holds it or the
  // directory cannot be opened. Never waits.
  static std::unique_ptr<DirectoryLock> if_free(const std::filesystem::path& directory);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // The directory locked, synced through the lock's own descriptor
  // (records/directory_sync.h): a rename or removal there made durable.
  void sync(const std::filesystem::path& file, const char* what_failed) const;

 private:
  explicit DirectoryLock(int fd) : fd_(fd) {}

  int fd_ = -1;
};

}  // namespace kyn
