// The journal holds names separated by NUL bytes, which no file name
// holds: a first line that says what the file is, a temporary file's name
// and its file's name for each rename, and last "end", without which the
// journal was never finished.
#include "records/set_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include "records/file_error.h"
#include "records/regular_file_reader.h"
#include "records/replacement_file.h"
#include "records/retry_interrupted.h"
#include "text/ascii_case.h"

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

bool a_set_file(std::string_view name, std::span<const std::string_view> set_files) {
  return std::any_of(set_files.begin(), set_files.end(),
                     [&](std::string_view file) { return equal_ignoring_ascii_case(name, file); });
}

// Only ever one of the set's temporary files in place of that set's file:
// no name from anywhere else, no other file of the directory.
std::vector<PendingRename> renames_in(std::string_view bytes,
                                      std::span<const std::string_view> set_files) {
  const std::vector<std::string_view> fields = fields_of(bytes);
  if (fields.size() < 4 || fields.front() != kHeading || fields.back() != kEnd ||
      fields.size() % 2 != 0 || !bytes.ends_with('\0'))
    throw JournalRefused("it is cut short or no journal of files put in place together");
  std::vector<PendingRename> renames;
  for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
    const std::string_view temporary = fields[i];
    const std::string_view file = fields[i + 1];
    if (!a_set_file(file, set_files))
      throw JournalRefused("it names " + std::string(file) + ", no file of a set");
    if (!is_temporary_name_of(temporary, file))
      throw JournalRefused("it names " + std::string(temporary) + ", no temporary file of " +
                           std::string(file));
    for (const PendingRename& earlier : renames)
      if (equal_ignoring_ascii_case(earlier.file, file))
        throw JournalRefused("it names " + std::string(file) + " twice");
    renames.push_back({std::string(temporary), std::string(file)});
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

std::optional<SetJournal> read_set_journal(const fs::path& journal,
                                           std::span<const std::string_view> set_files) {
  const std::unique_ptr<RegularFileReader> reader =
      RegularFileReader::open_if_there(journal, O_NOFOLLOW);
  if (!reader) return std::nullopt;
  // Never more than a journal can hold: a huge file of this name costs
  // neither time nor memory.
  const std::string bytes = reader->read_up_to(kLargestJournalBytes + 1);
  if (bytes.size() > kLargestJournalBytes)
    throw JournalRefused("it is larger than " + std::to_string(kLargestJournalBytes) +
                         " bytes, as no journal is");
  return SetJournal{renames_in(bytes, set_files), reader->status().st_uid};
}

}  // namespace kyn
