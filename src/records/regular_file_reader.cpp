/*
 * Opens a path without blocking, lets only a regular file through, and hands out its bytes from
 * the descriptor's current offset. Both public ways of opening end in the constructor that takes a
 * descriptor, which does the checking. Chunked and whole reads share that one offset, so each goes
 * on where the last stopped until rewind() sets it back to 0.
 */
#include "records/regular_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "records/file_error.h"
#include "records/retry_interrupted.h"

namespace kyn {

namespace {

// No waiting on open: a pipe of that name is refused once it is open.
int open_for_reading(const std::filesystem::path& path, int extra_flags) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extra_flags);
}

}  // namespace

RegularFileReader::RegularFileReader(const std::filesystem::path& path, int extra_flags)
    : RegularFileReader(open_for_reading(path, extra_flags), path) {}

RegularFileReader::RegularFileReader(int fd, const std::filesystem::path& path)
    : path_(path), fd_(fd) {
  if (fd_ < 0) throw_file_error(errno, "cannot read", path_);
  const int error = ::fstat(fd_, &status_) != 0 ? errno
                    : S_ISDIR(status_.st_mode)  ? EISDIR
                    : !S_ISREG(status_.st_mode) ? EINVAL
                                                : 0;
  // The destructor does not run for a constructor that throws, so the descriptor is closed here.
  if (error != 0) {
    ::close(fd_);
    throw_file_error(error, "cannot read", path_);
  }
}

RegularFileReader::~RegularFileReader() {
  ::close(fd_);
}

void RegularFileReader::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) throw_file_error(errno, "cannot read", path_);
}

// The view points into `buffer` and lasts only until that is refilled or resized. An empty
// `buffer` would look like the end of the file.
std::string_view RegularFileReader::read_chunk(std::vector<char>& buffer) {
  const ssize_t got = retry_interrupted([&] { return ::read(fd_, buffer.data(), buffer.size()); });
  if (got < 0) throw_file_error(errno, "cannot read", path_);
  return {buffer.data(), static_cast<std::size_t>(got)};
}

std::string RegularFileReader::read_rest() {
  std::string bytes;
  std::vector<char> buffer(4096);
  for (std::string_view chunk; !(chunk = read_chunk(buffer)).empty();) bytes += chunk;
  return bytes;
}

std::string RegularFileReader::read_up_to(std::size_t most) {
  std::string bytes;
  std::vector<char> buffer(4096);
  while (bytes.size() < most) {
    // Only ever shrinks: with `most` 5000 and a full first read of 4096, the next asks for 904.
    // The loop condition keeps the size above zero.
    buffer.resize(std::min(buffer.size(), most - bytes.size()));
    const std::string_view chunk = read_chunk(buffer);
    if (chunk.empty()) break;
    bytes += chunk;
  }
  return bytes;
}

std::unique_ptr<RegularFileReader> RegularFileReader::open_if_there(
    const std::filesystem::path& path, int extra_flags) {
  const int fd = open_for_reading(path, extra_flags);
  // Any other failure goes on to the constructor, which throws it.
  if (fd < 0 && errno == ENOENT) return nullptr;
  return std::unique_ptr<RegularFileReader>(new RegularFileReader(fd, path));
}

std::optional<std::string> RegularFileReader::whole_file_if_there(const std::filesystem::path& path,
                                                                  int extra_flags) {
  const int fd = open_for_reading(path, extra_flags);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  return RegularFileReader(fd, path).read_rest();
}

}  // namespace kyn
