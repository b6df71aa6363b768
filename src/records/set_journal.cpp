// The journal holds names separated by NUL bytes, which no file name
// holds: a first line that says what the file is, a temporary file's name
// and its file's name for each rename, and last "end", without which the
// journal was never finished.
#include "records/set_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "records/file_error.h"
#include "records/regular_file_reader.h"
#include "records/retry_interrupted.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeading = "KYN-LIST files put in place together";
constexpr std::string_view kEnd = "end";

void write_fully(int fd, std::string_view bytes, const fs::path& journal) {
  while (!bytes.empty()) {
    const ssize_t put = retry_interrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (put < 0) throw_file_error(errno, "cannot write", journal);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// A plain name in the journal's own directory, so that a journal can move
// no file from anywhere else.
bool plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::vector<std::string_view> fields_of(std::string_view bytes) {
  std::vector<std::string_view> fields;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    if (end == std::string_view::npos) break;  // cut short inside a name
    fields.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  return fields;
}

std::vector<PendingRename> renames_in(std::string_view bytes) {
  const std::vector<std::string_view> fields = fields_of(bytes);
  if (fields.size() < 2 || fields.front() != kHeading || fields.back() != kEnd ||
      fields.size() % 2 != 0)
    return {};
  std::vector<PendingRename> renames;
  for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
    if (!plain_name(fields[i]) || !plain_name(fields[i + 1])) return {};
    renames.push_back({std::string(fields[i]), std::string(fields[i + 1])});
  }
  return renames;
}

}  // namespace

void write_set_journal(const fs::path& journal, const std::vector<PendingRename>& renames) {
  std::string bytes(kHeading);
  bytes += '\0';
  for (const PendingRename& rename : renames) {
    bytes.append(rename.temporary).append(1, '\0');
    bytes.append(rename.file).append(1, '\0');
  }
  bytes.append(kEnd).append(1, '\0');

  // O_EXCL: never through a link, never over a journal not yet finished.
  const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw_file_error(errno, "cannot write", journal);
  try {
    write_fully(fd, bytes, journal);
    if (::fsync(fd) != 0) throw_file_error(errno, "cannot write", journal);
  } catch (...) {
    ::close(fd);
    ::unlink(journal.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(journal.c_str());
    throw_file_error(error, "cannot write", journal);
  }
}

std::optional<std::vector<PendingRename>> read_set_journal(const fs::path& journal) {
  const std::optional<std::string> bytes =
      RegularFileReader::whole_file_if_there(journal, O_NOFOLLOW);
  if (!bytes) return std::nullopt;
  return renames_in(*bytes);
}

}  // namespace kyn
