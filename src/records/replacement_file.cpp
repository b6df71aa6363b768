// The temporary file is made with O_EXCL under a name no other file has,
// in the same directory as the file it replaces, so the final rename stays
// inside one file system and is atomic. While the run that makes it lives,
// it holds an advisory lock on it: the kernel lets go of it when the run
// ends, however it ends, and another run, on this host or another one
// sharing the directory, in this PID namespace or not, tells a live run's
// temporary file from a dead one's by trying to take that lock.
#include "records/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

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

// ".NAME.PID.ATTEMPT.tmp": hidden, and apart from the names of other runs
// at the same time.
fs::path temporary_name(const fs::path& path, int attempt) {
  std::string name(1, '.');
  name.append(path.filename().string()).append(".").append(std::to_string(::getpid()));
  name.append(".").append(std::to_string(attempt)).append(kSuffix);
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
  const std::size_t attempt_dot = name.rfind('.');
  if (attempt_dot == std::string_view::npos || !all_digits(name.substr(attempt_dot + 1))) return 0;
  name = name.substr(0, attempt_dot);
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

// A temporary file no run holds the lock of. One that cannot be opened or
// locked (another user's private file, a file system without locks) may
// be a live run's: it is left.
bool abandoned(const fs::path& temporary) {
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  const bool free =
      ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string_view name) : path_(resolve_file_name(name)) {
  for (int attempt = 0;; ++attempt) {
    temporary_path_ = temporary_name(path_, attempt);
    fd_ = ::open(temporary_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST || attempt == 100) throw_file_error(errno, "cannot create", path_);
  }
  // The lock belongs to the open file, which the second descriptor keeps
  // open once the first is closed after the last write. Where the file
  // system has no locks, no other run can take one to find the file
  // abandoned either.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && (lock_fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0)) < 0) {
    const int error = errno;
    discard();
    throw_file_error(error, "cannot create", path_);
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
  send_to_disk();
  if (kept_time_) {
    const timespec times[2] = {{0, UTIME_OMIT}, *kept_time_};
    if (::futimens(fd_, times) != 0) throw_file_error(errno, "cannot write", path_);
  }
  if (::fsync(fd_) != 0) throw_file_error(errno, "cannot write", path_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw_file_error(errno, "cannot write", path_);
}

void ReplacementFile::put_in_place() {
  if (::rename(temporary_path_.c_str(), path_.c_str()) != 0)
    throw_file_error(errno, "cannot replace", path_);
  temporary_path_.clear();
  sync_directory_of(path_);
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
  const std::string start = "." + std::string(file) + ".";
  if (temporary.size() < start.size() + kSuffix.size() || !temporary.starts_with(start) ||
      !temporary.ends_with(kSuffix))
    return false;
  const std::string_view numbers =
      temporary.substr(start.size(), temporary.size() - start.size() - kSuffix.size());
  const std::size_t dot = numbers.find('.');
  return dot != std::string_view::npos && all_digits(numbers.substr(0, dot)) &&
         all_digits(numbers.substr(dot + 1));
}

std::vector<fs::path> abandoned_replacements(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (maker_of(it->path().filename().string()) <= 0) continue;
    // never anything but a file of ours; the working directory's by their
    // bare names
    const fs::path file = folder == "." ? it->path().filename() : it->path();
    if (abandoned(file)) found.push_back(file);
  }
  return found;
}

void remove_abandoned_replacements(const fs::path& folder) {
  for (const fs::path& file : abandoned_replacements(folder)) ::unlink(file.c_str());
}

}  // namespace kyn
