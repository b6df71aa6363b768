// Record files on POSIX descriptors: every record is read and written at its
// own offset with pread and pwrite, so no file position is shared between
// operations. Record numbers are 32-bit; offsets are computed in 64 bits.
#include "records/record_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "records/file_error.h"
#include "records/retry_interrupted.h"
#include "text/ascii_case.h"

namespace kyn {

namespace {

namespace fs = std::filesystem;

std::int64_t record_offset(std::int32_t n) {
  return (static_cast<std::int64_t>(n) - 1) * RecordFile::kRecordLength;
}

// Reads until `size` bytes are in or the file ends; returns the bytes read.
std::size_t read_fully(int fd, char* buffer, std::size_t size, std::int64_t offset,
                       const fs::path& path) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got =
        retry_interrupted([&] { return ::pread(fd, buffer + done, size - done, offset + done); });
    if (got < 0) throw_file_error(errno, "cannot read", path);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void write_fully(int fd, const char* bytes, std::size_t size, std::int64_t offset,
                 const fs::path& path) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put =
        retry_interrupted([&] { return ::pwrite(fd, bytes + done, size - done, offset + done); });
    if (put < 0) throw_file_error(errno, "cannot write", path);
    done += static_cast<std::size_t>(put);
  }
}

// An empty file of no name that refuses every write.
int empty_stand_in(const fs::path& path) {
  const int fd = ::memfd_create(path.filename().c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return fd;
  if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// A missing file is made empty. It is made only where there is no name at
// all: O_EXCL never follows a link, so a link whose target is missing
// makes nothing where it points; it reads as an empty file that takes no
// writes, as a working link reads as its target.
int open_or_create(const fs::path& path) {
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) &&
        ::stat(path.c_str(), &status) != 0 && errno == ENOENT)
      return empty_stand_in(path);
    // the file was made meanwhile by someone else: open it
  }
}

}  // namespace

fs::path resolve_file_name(std::string_view name) {
  const fs::path wanted(name);
  const fs::path folder = wanted.parent_path();
  const std::string file_name = wanted.filename().string();
  const std::string in_capitals = ascii_upper(file_name);

  // Several entries may differ only in case; the name as asked for wins,
  // then the name in capitals, then the first in sorted order, so the same
  // file is chosen on every start. An entry of the very name wins at once,
  // without the directory read through.
  struct stat entry {};
  if (!file_name.empty() && ::lstat(wanted.c_str(), &entry) == 0) return folder / file_name;
  std::vector<std::string> matches;
  std::error_code error;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
       !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (equal_ignoring_ascii_case(entry, file_name)) matches.push_back(std::move(entry));
  }
  std::string chosen = in_capitals;
  if (!matches.empty()) {
    std::sort(matches.begin(), matches.end());
    if (std::find(matches.begin(), matches.end(), file_name) != matches.end())
      chosen = file_name;
    else if (std::find(matches.begin(), matches.end(), in_capitals) == matches.end())
      chosen = matches.front();
  }
  return folder / chosen;
}

std::optional<std::int64_t> existing_file_size(std::string_view name) {
  const fs::path path = resolve_file_name(name);
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw_file_error(errno, "cannot open", path);
  }
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  return status.st_size;
}

std::string to_record(std::string_view text) {
  std::string record(text.substr(0, RecordFile::kRecordLength));
  record.resize(RecordFile::kRecordLength, ' ');
  return record;
}

std::string_view record_text(std::string_view record) {
  const std::size_t last = record.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : record.substr(0, last + 1);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      length_(std::exchange(other.length_, 0)),
      at_end_(std::exchange(other.at_end_, false)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    length_ = std::exchange(other.length_, 0);
    at_end_ = std::exchange(other.at_end_, false);
  }
  return *this;
}

void RecordFile::open(std::string_view name) {
  close();
  const fs::path path = resolve_file_name(name);
  int fd = open_or_create(path);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    const int refusal = errno;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) errno = refusal;  // a missing file: why it could not be made
  }
  if (fd < 0) throw_file_error(errno, "cannot open", path);
  take_descriptor(fd, path);
}

void RecordFile::open_for_reading(std::string_view name) {
  close();
  const fs::path path = resolve_file_name(name);
  // Without waiting on a pipe of that name, which is then refused.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) fd = empty_stand_in(path);
  if (fd < 0) throw_file_error(errno, "cannot open", path);
  take_descriptor(fd, path);
}

void RecordFile::take_descriptor(int fd, const fs::path& path) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    throw_file_error(error, "cannot open", path);
  }
  // Records live only in ordinary files; a device or a pipe of that name
  // would turn every record number into the same stream.
  if (S_ISDIR(status.st_mode)) {
    ::close(fd);
    throw_file_error(EISDIR, "cannot open", path);
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                            "cannot open " + path.string() + " (not a regular file)");
  }
  fd_ = fd;
  path_ = path;
  length_ = status.st_size;
  at_end_ = false;
}

// Nothing is lost when closing a file whose every write has already
// returned, so a failing close is not reported; the destructor relies on
// close never throwing.
void RecordFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  length_ = 0;
  at_end_ = false;
}

std::int32_t RecordFile::record_count() const {
  const std::int64_t count = length_ / kRecordLength;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

std::string RecordFile::read_record(std::int32_t n) {
  std::string record(kRecordLength, '\0');
  const std::size_t got = read_fully(fd_, record.data(), record.size(), record_offset(n), path_);
  // A record counts only when it is there in full: the bytes of a cut-off
  // last record lie beyond file length div 80, so they read as no record.
  at_end_ = got < record.size();
  if (at_end_) std::fill(record.begin(), record.end(), '\0');
  return record;
}

std::int32_t RecordFile::read_records(std::int32_t n, std::int32_t count, char* buffer) const {
  if (count <= 0) return 0;
  const std::size_t size = static_cast<std::size_t>(count) * kRecordLength;
  const std::size_t got = read_fully(fd_, buffer, size, record_offset(n), path_);
  return static_cast<std::int32_t>(got / kRecordLength);
}

std::size_t RecordFile::read_bytes(std::int64_t offset, std::size_t size, char* buffer) const {
  return read_fully(fd_, buffer, size, offset, path_);
}

void RecordFile::write_record(std::int32_t n, std::string_view text) {
  write_records(n, to_record(text));
}

void RecordFile::write_records(std::int32_t n, std::string_view records) {
  if (records.size() % kRecordLength != 0)
    throw std::invalid_argument("write_records: not a whole number of records");
  if (records.empty()) return;
  const std::int64_t offset = record_offset(n);
  const std::int64_t end = offset + static_cast<std::int64_t>(records.size());
  try {
    write_fully(fd_, records.data(), records.size(), offset, path_);
  } catch (const std::system_error&) {
    // A write that fails part way (a full disk) leaves no cut-off record
    // behind: the file goes back to the length it had.
    if (end > length_ && ::ftruncate(fd_, length_) != 0) {
      // the write error is the one worth reporting
    }
    throw;
  }
  length_ = std::max(length_, end);
}

}  // namespace kyn
