// The temporary file is made with O_EXCL under a name no other file has,
// in the same directory as the file it replaces, so the final rename stays
// inside one file system and is atomic.
#include "core/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/file_error.h"
#include "core/record_file.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPendingBytes = 256 * 1024;

// For list.txt, process 42 and attempt 0 the name is .list.txt.42.0.tmp, beside the target.
fs::path temporary_name(const fs::path& path, int attempt) {
  const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) + "." +
                           std::to_string(attempt) + ".tmp";
  return path.parent_path() / name;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string_view name) : path_(resolve_file_name(name)) {
  for (int attempt = 0;; ++attempt) {
    temporary_path_ = temporary_name(path_, attempt);
    fd_ = ::open(temporary_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    // Only a name already taken is worth another try, up to attempt 100; other errors end it at
    // once.
    if (errno != EEXIST || attempt == 100) throw_file_error(errno, "cannot create", path_);
  }
  pending_.reserve(kPendingBytes);
}

ReplacementFile::~ReplacementFile() {
  discard();
}

void ReplacementFile::write(std::string_view bytes) {
  if (pending_.size() + bytes.size() > kPendingBytes) flush();
  // A piece this large is written at once instead of being gathered. Assigning over pending_ loses
  // nothing: had even one byte been waiting, the sum above would have passed the limit and flushed
  // it.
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
    // write may take only part of the bytes, so done moves on by what it took.
    const ssize_t put = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw_file_error(errno, "cannot write", path_);
    }
    done += static_cast<std::size_t>(put);
  }
  pending_.clear();
}

void ReplacementFile::commit() {
  flush();
  // The data must be on disk before the rename makes it visible under the real name.
  if (::fsync(fd_) != 0) throw_file_error(errno, "cannot write", path_);
  const int fd = fd_;
  // Cleared before close, so that discard cannot close the same number a second time.
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary_path_.c_str());
    throw_file_error(error, "cannot write", path_);
  }
  if (::rename(temporary_path_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary_path_.c_str());
    throw_file_error(error, "cannot replace", path_);
  }
  // The temporary name is gone after the rename; an empty path keeps the destructor from unlinking
  // it.
  temporary_path_.clear();
}

void ReplacementFile::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_path_.empty()) ::unlink(temporary_path_.c_str());
  temporary_path_.clear();
}

}  // namespace kyn
