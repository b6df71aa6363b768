// Making the employee list "KYN-LIST.RND" from the text list "E-MAIL.KYN".
// The text is read in fixed chunks and the records go out in batches, so a
// list of any size, or a file that is no list at all (one endless line, no
// line ends, binary bytes), converts in bounded memory. The new list is
// written whole or not at all: a conversion cut short leaves the earlier
// list file, which the next start converts again.
#include "lists/list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "records/file_error.h"
#include "records/replacement_file.h"
#include "records/retry_interrupted.h"
#include "text/utf8_text.h"

namespace kyn {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kBatchRecords = 1024;
constexpr char kEndOfText = 26;  // Ctrl-Z: nothing after it is read

// The text list, open for reading; only an ordinary file is a text list.
class TextListFile {
 public:
  explicit TextListFile(const fs::path& path) : path_(path) {
    // No waiting on open: a pipe of that name is refused below instead.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw_file_error(errno, "cannot read", path_);
    struct stat status {};
    const int error = ::fstat(fd_, &status) != 0 ? errno
                      : S_ISDIR(status.st_mode)  ? EISDIR
                      : !S_ISREG(status.st_mode) ? EINVAL
                                                 : 0;
    if (error != 0) {
      ::close(fd_);
      throw_file_error(error, "cannot read", path_);
    }
  }
  ~TextListFile() { ::close(fd_); }
  TextListFile(const TextListFile&) = delete;
  TextListFile& operator=(const TextListFile&) = delete;

  void rewind() {
    if (::lseek(fd_, 0, SEEK_SET) != 0) throw_file_error(errno, "cannot read", path_);
  }

  // The next bytes into `buffer`; an empty view at the end of the file.
  std::string_view read_chunk(std::vector<char>& buffer) {
    const ssize_t got =
        retry_interrupted([&] { return ::read(fd_, buffer.data(), buffer.size()); });
    if (got < 0) throw_file_error(errno, "cannot read", path_);
    return {buffer.data(), static_cast<std::size_t>(got)};
  }

 private:
  fs::path path_;
  int fd_ = -1;
};

// Cuts the text into lines as its bytes arrive, whatever the chunk
// boundaries, and stores line k as record k. CR LF, a lone LF and a lone CR
// each end one line; a line keeps its first 80 bytes.
class LineRecorder {
 public:
  LineRecorder(ReplacementFile& list, const fs::path& text_path)
      : list_(list), text_path_(text_path) {
    batch_.reserve(kBatchRecords * RecordFile::kRecordLength);
  }

  // Takes the next bytes of the text; false once the end of text is seen.
  // The bytes between line ends are taken a run at a time: the next CR, LF
  // and Ctrl-Z of the chunk are each looked for once, with memchr, and
  // looked for again only once passed.
  bool take(std::string_view bytes) {
    NextByte cr(bytes, '\r');
    NextByte lf(bytes, '\n');
    NextByte end_of_text(bytes, kEndOfText);
    std::size_t at = 0;
    while (at < bytes.size()) {
      if (after_cr_) {
        after_cr_ = false;
        if (bytes[at] == '\n') {  // the LF of a CR LF pair
          ++at;
          continue;
        }
      }
      const std::size_t stop =
          std::min({cr.at_or_after(at), lf.at_or_after(at), end_of_text.at_or_after(at)});
      add_to_line(bytes.substr(at, stop - at));
      if (stop == bytes.size()) break;
      if (bytes[stop] == kEndOfText) return false;
      end_line();
      after_cr_ = bytes[stop] == '\r';
      at = stop + 1;
    }
    return true;
  }

  // A last line without a line end is a line too; returns the line count.
  std::int32_t finish() {
    if (line_open_) end_line();
    write_batch();
    return lines_;
  }

 private:
  // Where a byte stands next in a chunk, found again only when passed.
  class NextByte {
   public:
    NextByte(std::string_view bytes, char byte) : bytes_(bytes), byte_(byte) { find_from(0); }
    std::size_t at_or_after(std::size_t from) {
      if (found_ < from) find_from(from);
      return found_;
    }

   private:
    void find_from(std::size_t from) {
      const void* hit = std::memchr(bytes_.data() + from, byte_, bytes_.size() - from);
      found_ = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - bytes_.data())
                   : bytes_.size();
    }

    std::string_view bytes_;
    char byte_;
    std::size_t found_ = 0;
  };

  // A line keeps its first 80 bytes.
  void add_to_line(std::string_view run) {
    if (run.empty()) return;
    line_open_ = true;
    const std::size_t room = RecordFile::kRecordLength - line_.size();
    line_.append(run.substr(0, std::min(room, run.size())));
  }

  void end_line() {
    if (lines_ == std::numeric_limits<std::int32_t>::max())
      throw_file_error(EFBIG, "cannot convert (more lines than record numbers)", text_path_);
    ++lines_;
    batch_ += line_;
    batch_.append(RecordFile::kRecordLength - line_.size(), ' ');
    line_.clear();
    line_open_ = false;
    if (batch_.size() >= kBatchRecords * RecordFile::kRecordLength) write_batch();
  }

  void write_batch() {
    list_.write(batch_);
    batch_.clear();
  }

  ReplacementFile& list_;
  const fs::path& text_path_;
  std::string line_;
  bool line_open_ = false;  // bytes have come since the last line end
  bool after_cr_ = false;
  std::string batch_;
  std::int32_t lines_ = 0;
};

// Today's editors save lists in UTF-8; older lists are code page 437. Only
// a text that is UTF-8 throughout, up to the end of text, and holds a
// character of more than one byte is taken as UTF-8, so a code page 437
// list converts exactly as it always has.
bool is_utf8_text(TextListFile& text, std::vector<char>& buffer) {
  Utf8Check check;
  for (;;) {
    const std::string_view chunk = text.read_chunk(buffer);
    if (chunk.empty()) break;
    const std::size_t end = chunk.find(kEndOfText);
    if (!check.take(chunk.substr(0, end))) return false;
    if (end != std::string_view::npos) break;
  }
  return check.is_utf8();
}

}  // namespace

TextListState take_stock_of_text_list(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return TextListState::kMissing;
    throw_file_error(errno, "cannot read", path);
  }
  if (S_ISDIR(status.st_mode)) throw std::runtime_error(path.string() + " is a directory");
  if (!S_ISREG(status.st_mode)) throw std::runtime_error(path.string() + " is not a regular file");
  if (status.st_size > 0) return TextListState::kPresent;
  if (::unlink(path.c_str()) != 0) throw_file_error(errno, "cannot delete", path);
  return TextListState::kEmpty;
}

namespace {

// The new records replace the list file's first records; whatever of the
// earlier file lies beyond the new list's end stays behind it, as when the
// records are written over the earlier ones in place. The list file is
// 5000 bytes or shorter here, so its bytes are held in memory.
void convert_into_list_file(const fs::path& text_path, ListFile& list) {
  std::string earlier(static_cast<std::size_t>(list.length_in_bytes()), '\0');
  earlier.resize(list.read_bytes(0, earlier.size(), earlier.data()));
  list.close();
  {
    ReplacementFile replacement(kListFileName);
    const std::int32_t lines = convert_text_list(text_path, replacement);
    const auto written = static_cast<std::size_t>(lines) * RecordFile::kRecordLength;
    if (earlier.size() > written) replacement.write(std::string_view(earlier).substr(written));
    replacement.commit();
  }
  list.open();
}

}  // namespace

std::int32_t convert_text_list(const fs::path& text_path, ReplacementFile& list) {
  TextListFile text(text_path);
  std::vector<char> buffer(kChunkBytes);
  const bool utf8 = is_utf8_text(text, buffer);
  text.rewind();
  LineRecorder recorder(list, text_path);
  Utf8ToCp437 decoder;
  std::string decoded;
  for (;;) {
    std::string_view chunk = text.read_chunk(buffer);
    if (chunk.empty()) break;
    if (utf8) {
      decoded.clear();
      decoder.take(chunk, decoded);
      chunk = decoded;
    }
    if (!recorder.take(chunk)) break;
  }
  return recorder.finish();
}

bool text_list_newer_than_list() {
  struct stat text {};
  struct stat list {};
  if (::stat(resolve_file_name(kTextListName).c_str(), &text) != 0 ||
      ::stat(resolve_file_name(kListFileName).c_str(), &list) != 0)
    return false;
  if (!S_ISREG(text.st_mode) || !holds_a_list(list.st_size)) return false;
  if (text.st_mtim.tv_sec != list.st_mtim.tv_sec) return text.st_mtim.tv_sec > list.st_mtim.tv_sec;
  return text.st_mtim.tv_nsec > list.st_mtim.tv_nsec;
}

bool make_list_from_text(ListFile& list) {
  const fs::path text_path = resolve_file_name(kTextListName);
  if (take_stock_of_text_list(text_path) != TextListState::kPresent) return false;
  convert_into_list_file(text_path, list);
  return true;
}

}  // namespace kyn
