/*
 * Makes, records and checks a converted copy of the text list. A new copy and its record are
 * committed as one set. Opening it later rebuilds the record from the text list's present status
 * and compares the two byte for byte, so a changed text list or a copy of another size yields -1
 * instead of stale entries. The same conversion can go into a sealed memory file instead. The
 * descriptors handed back are the caller's to close.
 */
#include "lists/own_copy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

#include "lists/list_conversion.h"
#include "records/file_error.h"
#include "records/file_set.h"
#include "records/replacement_file.h"
#include "records/retry_interrupted.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

// A record is a few short lines: anything larger is no record of ours.
constexpr std::int64_t kLargestRecord = 4096;
constexpr std::string_view kCopySizeKey = "copy size ";

// An ordinary file of `folder`, opened for reading without following a
// link or waiting on a pipe; -1 when there is none.
int open_in(const PrivateFolder& folder, const char* name, struct stat& status) {
  const int fd =
      ::openat(folder.descriptor(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // Asked of the open descriptor, not of the name, so the file checked is the file read.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The size the record in `folder` gives the copy, when the rest of it is
// what a copy made from `text` records; -1 otherwise.
std::int64_t recorded_copy_size(const PrivateFolder& folder, const struct stat& text) {
  struct stat status {};
  const int fd = open_in(folder, kOwnCopyRecordName, status);
  if (fd < 0) return -1;
  std::string bytes;
  if (status.st_size <= kLargestRecord) {
    bytes.resize(static_cast<std::size_t>(kLargestRecord) + 1);
    const ssize_t got =
        retry_interrupted([&] { return ::pread(fd, bytes.data(), bytes.size(), 0); });
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(fd);
  const std::size_t at = bytes.rfind(kCopySizeKey);
  if (at == std::string::npos || bytes.empty() || bytes.back() != '\n') return -1;
  std::int64_t size = -1;
  const char* const first = bytes.data() + at + kCopySizeKey.size();
  const char* const last = bytes.data() + bytes.size() - 1;
  const auto [end, error] = std::from_chars(first, last, size);
  if (error != std::errc() || end != last || size < 0) return -1;
  // Rebuilding the record with the size just read checks the other lines at once, and the number's
  // spelling too: "copy size 0640" parses as 640, but the rebuilt line says 640, so the copy is
  // refused.
  return bytes == own_copy_record(text, size) ? size : -1;
}

void write_all(int fd, std::string_view bytes) {
  // One write may take fewer bytes than asked, so the rest goes round again.
  while (!bytes.empty()) {
    const ssize_t put = retry_interrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (put < 0) throw_file_error(errno, "cannot convert in memory", kListFileName);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Seconds and nanoseconds: a text list changed within the second of the
// copy is a change.
std::string time_text(const timespec& time) {
  char text[40];
  // Nine digits with zeros in front: 5 s and 7000000 ns read 5.007000000, where unpadded they
  // would read 5.7000000.
  std::snprintf(text, sizeof text, "%lld.%09ld", static_cast<long long>(time.tv_sec),
                static_cast<long>(time.tv_nsec));
  return text;
}

}  // namespace

std::string own_copy_record(const struct stat& text, std::int64_t copy_size) {
  return std::string(kListFileName) + " made from " + kTextListName + "\n" + "text size " +
         std::to_string(text.st_size) + "\n" + "text modified " + time_text(text.st_mtim) + "\n" +
         "text changed " + time_text(text.st_ctim) + "\n" + "text file " +
         std::to_string(text.st_dev) + ":" + std::to_string(text.st_ino) + "\n" +
         std::string(kCopySizeKey) + std::to_string(copy_size) + "\n";
}

int open_current_own_copy(const PrivateFolder& folder, const struct stat& text) {
  const std::int64_t size = recorded_copy_size(folder, text);
  if (size < 0) return -1;
  struct stat status {};
  const int fd = open_in(folder, kListFileName, status);
  if (fd >= 0 && status.st_size != size) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void make_own_copy_in(const PrivateFolder& folder, const fs::path& text_list,
                      const struct stat& text, TurnObserver* turn) {
  const fs::path place = folder.proven_path();
  ReplacementSet files(kOwnCopyFileNames);
  ReplacementFile& copy = files.add((place / kListFileName).string());
  const std::int32_t records = convert_text_list(text_list, copy);
  ReplacementFile& record = files.add((place / kOwnCopyRecordName).string());
  // The status is from before the conversion: a list edited meanwhile has another by then, so the
  // next check refuses this copy. The count is widened first, since the product may pass 32 bits.
  record.write(own_copy_record(text, std::int64_t{records} * RecordFile::kRecordLength));
  files.commit(turn);
}

int convert_in_memory(const fs::path& text_list) {
  const int fd = ::memfd_create(kListFileName, MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) throw_file_error(errno, "cannot convert in memory", text_list);
  try {
    convert_text_list(text_list, [fd](std::string_view records) { write_all(fd, records); });
    // Adding seals works only because the file was made with MFD_ALLOW_SEALING; F_SEAL_SEAL then
    // closes the set of seals itself.
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
      throw_file_error(errno, "cannot convert in memory", text_list);
  } catch (...) {
    ::close(fd);
    throw;
  }
  // The offset stands behind the last record written, so a reader must give its own position or
  // seek back.
  return fd;
}

}  // namespace kyn
