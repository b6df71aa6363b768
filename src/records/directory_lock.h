// Runs of the program in one directory take turns at putting files in
// place there: an advisory lock (flock) on a lock file in the directory,
// which the kernel lets go when its holder ends, however it ends. The lock
// file is removed as the lock is let go, so none stays behind; a run that
// gets the lock on a lock file no longer in place takes it anew.
#pragma once

#include <filesystem>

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
  // Waits until this run holds the lock of `lock_file`, telling `observer`
  // (if any) about a wait. A file error throws std::system_error "cannot
  // lock LOCK_FILE".
  DirectoryLock(std::filesystem::path lock_file, TurnObserver* observer);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace kyn
