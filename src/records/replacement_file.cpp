// The temporary file is made with O_EXCL under a name no other file has,
// in the same directory as the file it replaces, so the final rename stays
// inside one file system and is atomic. While the run that makes it lives,
// it holds an advisory lock on it: the kernel lets go of it when the run
// ends, however it ends, and another run, on this host or another one
// sharing the directory, in this PID namespace or not, tells a live run's
// temporary file from a dead one's by trying to take that lock.
//
// The name is there a moment before the lock is: a run tidying the
// directory may open the file in that moment and find it free. So a
// temporary file is removed only by a run that holds its lock, and only
// while its name still names the file locked; and the run that made it
// waits for its lock (another run's look at it lasts a moment) and then
// sees whether its name still names its file, making another under a new
// name where it does not. Either the maker holds the lock first, and no
// run removes the file, or a remover had it first, and the maker knows
// its name was lost before it wrote a byte. This holds on every file
// system with locks and needs nothing else: no nameless file (O_TMPFILE,
// which network file systems lack, and whose naming needs /proc), and no
// turn at the directory's lock, which would make every run wait for
// another's commit before it could begin its own files.
#include "records/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "records/directory_sync.h"
#include "records/file_error.h"
#include "records/record_file.h"
#include "records/retry_interrupted.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPendingBytes = 256 * 1024;
constexpr std::int64_t kWriteOutBytes = 1024 * 1024;

constexpr std::string_view kSuffix = ".tmp";
constexpr int kLastAttempt = 100;
constexpr std::uint32_t kNumbers = 1'000'000'000;  // nine digits

// Another run looks at a new temporary file's lock for a moment; one that
// holds it longer is no run of ours, and the name is given up for another.
constexpr auto kLockWait = std::chrono::seconds(1);
constexpr auto kLockLookEvery = std::chrono::milliseconds(1);

// Where a file's names begin: a number no earlier run of the same process
// number is likely to have begun at, as after a restart, when process
// numbers come again. A set's journal that a power cut brought back after
// its renames (records/file_set.h) names temporary files long gone, and
// none of a later run.
std::uint32_t first_number() {
  std::uint32_t number = 0;
  if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != sizeof number) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    number = static_cast<std::uint32_t>(now.tv_nsec) ^ static_cast<std::uint32_t>(now.tv_sec);
  }
  return number % kNumbers;
}

// ".NAME.PID.NUMBER.tmp": hidden, and apart from the names of other runs,
// at the same time or before.
fs::path temporary_name(const fs::path& path, std::uint32_t number) {
  std::string name(1, '.');
  name.append(path.filename().string()).append(".").append(std::to_string(::getpid()));
  name.append(".").append(std::to_string(number % kNumbers)).append(kSuffix);
  return path.parent_path() / name;
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that made a temporary file of ours, or 0 for any other name.
// The number keeps names of runs at once apart; whether its run lives is
// told by the lock.
pid_t maker_of(std::string_view name) {
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix)) return 0;
  name.remove_suffix(kSuffix.size());
  const std::size_t number_dot = name.rfind('.');
  if (number_dot == std::string_view::npos || !all_digits(name.substr(number_dot + 1))) return 0;
  name = name.substr(0, number_dot);
  const std::size_t pid_dot = name.rfind('.');
  if (pid_dot == 0 || pid_dot == std::string_view::npos) return 0;
  const std::string_view pid = name.substr(pid_dot + 1);
  return all_digits(pid) ? static_cast<pid_t>(std::stol(std::string(pid))) : 0;
}

// The new file is made with the permissions the umask gives; a file it is
// to replace passes on its own permissions and group, so a file the user
// kept private stays so. Only an ordinary file passes them on: a link in
// its place is replaced, never followed. Where the process may not give
// that group, or the file system keeps no permissions, the new file keeps
// what it was made with.
void take_permissions_of(const fs::path& earlier, int fd) {
  struct stat status {};
  if (::lstat(earlier.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (::fchown(fd, static_cast<uid_t>(-1), status.st_gid) != 0) {
    // a group the process is no member of
  }
  if (::fchmod(fd, status.st_mode & 0777) != 0) {
    // a file system without permissions
  }
}

// Whether `name` names the file open as `fd`.
bool names_file(const fs::path& name, int fd) {
  struct stat named {};
  struct stat open {};
  return ::fstat(fd, &open) == 0 && ::lstat(name.c_str(), &named) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

enum class Claim { kHeld, kWithoutLocks, kLost };

// The lock of the new temporary file `fd`, made as `name`: held, and the
// name still the file's; none to be had, as on a file system without
// locks, where no other run can take one to find the file abandoned
// either; or lost, its name removed by a run that looked at it first, or
// its lock held by another for longer than a look.
Claim claim(int fd, const fs::path& name) {
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
      return names_file(name, fd) ? Claim::kHeld : Claim::kLost;
    if (errno != EWOULDBLOCK && errno != EINTR) return Claim::kWithoutLocks;
    if (std::chrono::steady_clock::now() >= give_up) return Claim::kLost;
    std::this_thread::sleep_for(kLockLookEvery);
  }
}

// A temporary file opened to look at its lock. One that cannot be opened
// or locked (another user's private file, a file system without locks)
// may be a live run's: it is left.
int open_to_look_at(const fs::path& temporary) {
  return ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Whether the file open as `fd` is an ordinary file no run holds the lock
// of; if so, this run holds it until `fd` is closed.
bool lock_if_free(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
         ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool abandoned(const fs::path& temporary) {
  const int fd = open_to_look_at(temporary);
  if (fd < 0) return false;
  const bool free = lock_if_free(fd);
  ::close(fd);
  return free;
}

// The name goes while this run holds the lock of the file it names, so
// that a run that made the file a moment ago finds its name gone once it
// has the lock.
void remove_if_abandoned(const fs::path& temporary) {
  const int fd = open_to_look_at(temporary);
  if (fd < 0) return;
  if (lock_if_free(fd) && names_file(temporary, fd)) ::unlink(temporary.c_str());
  ::close(fd);
}

// The temporary files of ours in `folder`, by the names to open them by:
// the working directory's by their bare names.
std::vector<fs::path> temporary_files_in(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (maker_of(it->path().filename().string()) <= 0) continue;
    found.push_back(folder == "." ? it->path().filename() : it->path());
  }
  return found;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string_view name) : path_(resolve_file_name(name)) {
  const std::uint32_t first = first_number();
  for (int attempt = 0;; ++attempt) {
    temporary_path_ = temporary_name(path_, first + static_cast<std::uint32_t>(attempt));
    fd_ = ::open(temporary_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt == kLastAttempt)) {
      const int error = errno;
      temporary_path_.clear();
      throw_file_error(error, "cannot create", path_);
    }
    if (fd_ < 0) continue;
    const Claim claimed = claim(fd_, temporary_path_);
    if (claimed == Claim::kWithoutLocks) break;
    if (claimed == Claim::kHeld) {
      // The lock belongs to the open file, which the second descriptor
      // keeps open once the first is closed after the last write.
      lock_fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
      if (lock_fd_ >= 0) break;
      const int error = errno;
      discard();
      throw_file_error(error, "cannot create", path_);
    }
    // Lost: the name is left to whoever has it now, or removed where it is
    // still this run's file.
    if (names_file(temporary_path_, fd_)) ::unlink(temporary_path_.c_str());
    ::close(fd_);
    fd_ = -1;
    if (attempt == kLastAttempt) {
      temporary_path_.clear();
      throw_file_error(EBUSY, "cannot create", path_);
    }
  }
  take_permissions_of(path_, fd_);
  pending_.reserve(kPendingBytes);
}

ReplacementFile::~ReplacementFile() {
  discard();
}

void ReplacementFile::write(std::string_view bytes) {
  if (pending_.size() + bytes.size() > kPendingBytes) flush();
  if (bytes.size() >= kPendingBytes) {
    pending_ = bytes;
    flush();
  } else {
    pending_ += bytes;
  }
}

void ReplacementFile::flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t put = retry_interrupted(
        [&] { return ::write(fd_, pending_.data() + done, pending_.size() - done); });
    if (put < 0) throw_file_error(errno, "cannot write", path_);
    done += static_cast<std::size_t>(put);
  }
  written_ += static_cast<std::int64_t>(pending_.size());
  pending_.clear();
  if (written_ - written_out_ >= kWriteOutBytes) start_writing_out();
}

// A long file is sent on its way to the disk while the rest is still being
// made, so that the flush before the rename has little left to wait for.
void ReplacementFile::start_writing_out() {
  if (written_ == written_out_) return;
#if defined(__linux__)
  // Only a hint: where the system will not, the flush before the rename
  // does all of it.
  ::sync_file_range(fd_, written_out_, written_ - written_out_, SYNC_FILE_RANGE_WRITE);
#endif
  written_out_ = written_;
}

void ReplacementFile::send_to_disk() {
  flush();
  start_writing_out();
}

void ReplacementFile::commit() {
  write_out();
  put_in_place();
}

void ReplacementFile::write_out() {
  finish_writing([](int fd) { return ::fsync(fd); });
}

// Waits until every byte is written to the disk, and for any error of its
// writing, without a sync: no metadata is written, and the disk's cache is
// not flushed.
void ReplacementFile::write_out_bytes() {
  finish_writing([](int fd) {
    return ::sync_file_range(
        fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  });
}

void ReplacementFile::finish_writing(int (*wait_for_the_disk)(int)) {
  send_to_disk();
  if (kept_time_) {
    const timespec times[2] = {{0, UTIME_OMIT}, *kept_time_};
    if (::futimens(fd_, times) != 0) throw_file_error(errno, "cannot write", path_);
  }
  if (wait_for_the_disk(fd_) != 0) throw_file_error(errno, "cannot write", path_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw_file_error(errno, "cannot write", path_);
}

void ReplacementFile::put_in_place() {
  rename_into_place();
  sync_directory_of(path_);
}

void ReplacementFile::rename_into_place() {
  if (::rename(temporary_path_.c_str(), path_.c_str()) != 0)
    throw_file_error(errno, "cannot replace", path_);
  temporary_path_.clear();
}

void ReplacementFile::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_path_.empty()) ::unlink(temporary_path_.c_str());
  temporary_path_.clear();
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

bool is_temporary_name_of(std::string_view temporary, std::string_view file) {
  // "." FILE "." PID "." NUMBER ".tmp", taken apart from both ends
  if (temporary.size() < 1 + file.size() + 1 + kSuffix.size() || temporary.front() != '.' ||
      !temporary.ends_with(kSuffix))
    return false;
  temporary.remove_prefix(1);
  temporary.remove_suffix(kSuffix.size());
  if (!temporary.starts_with(file) || temporary[file.size()] != '.') return false;
  const std::string_view numbers = temporary.substr(file.size() + 1);
  const std::size_t dot = numbers.find('.');
  return dot != std::string_view::npos && all_digits(numbers.substr(0, dot)) &&
         all_digits(numbers.substr(dot + 1));
}

std::vector<fs::path> abandoned_replacements(const fs::path& folder) {
  std::vector<fs::path> found = temporary_files_in(folder);
  std::erase_if(found, [](const fs::path& file) { return !abandoned(file); });
  return found;
}

void remove_abandoned_replacements(const fs::path& folder) {
  for (const fs::path& file : temporary_files_in(folder)) remove_if_abandoned(file);
}

}  // namespace kyn
