// Making the employee list "KYN-LIST.RND" from the text list "E-MAIL.KYN".
// The text is read as text_list_reader reads it and the records go out in
// batches, so a list of any size converts in bounded memory. The new list
// is written whole or not at all: a conversion cut short leaves the earlier
// list file, which the next start converts again.
#include "lists/list_conversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lists/set_files.h"
#include "lists/text_list_reader.h"
#include "records/file_error.h"
#include "records/file_set.h"
#include "records/replacement_file.h"

namespace kyn {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBatchRecords = 1024;

// Stores line k as record k, the records going out in batches.
class LineRecorder final : public TextListLines {
 public:
  explicit LineRecorder(const RecordSink& write) : write_(write) {
    batch_.reserve(kBatchRecords * RecordFile::kRecordLength);
  }

  void take_line(const TextListLine& line) override {
    batch_ += line.text;
    batch_.append(RecordFile::kRecordLength - line.text.size(), ' ');
    if (batch_.size() >= kBatchRecords * RecordFile::kRecordLength) write_batch();
  }

  void write_batch() {
    if (!batch_.empty()) write_(batch_);
    batch_.clear();
  }

 private:
  const RecordSink& write_;
  std::string batch_;
};

// The new records replace the list file's first records; whatever of the
// earlier file lies beyond the new list's end stays behind it, as when the
// records are written over the earlier ones in place. The list file is
// 5000 bytes or shorter here, so its bytes are held in memory.
void convert_into_list_file(const fs::path& text_path, ListFile& list, TurnObserver* turn) {
  std::string earlier(static_cast<std::size_t>(list.length_in_bytes()), '\0');
  earlier.resize(list.read_bytes(0, earlier.size(), earlier.data()));
  const fs::path path = list.path();
  list.close();
  {
    ReplacementSet files(set_file_names());
    ReplacementFile& replacement = files.add(path.string());
    const std::int32_t lines = convert_text_list(text_path, replacement);
    const auto written = static_cast<std::size_t>(lines) * RecordFile::kRecordLength;
    if (earlier.size() > written) replacement.write(std::string_view(earlier).substr(written));
    files.commit(turn);
  }
  list.open(path);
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

bool text_list_newer_than_list(const fs::path& text_path, const fs::path& list_path) {
  struct stat text {};
  struct stat list {};
  if (::stat(resolve_file_name(text_path.string()).c_str(), &text) != 0 ||
      ::stat(resolve_file_name(list_path.string()).c_str(), &list) != 0)
    return false;
  if (!S_ISREG(text.st_mode) || !holds_a_list(list.st_size)) return false;
  if (text.st_mtim.tv_sec != list.st_mtim.tv_sec) return text.st_mtim.tv_sec > list.st_mtim.tv_sec;
  return text.st_mtim.tv_nsec > list.st_mtim.tv_nsec;
}

std::int32_t convert_text_list(const fs::path& text_path, ReplacementFile& list) {
  return convert_text_list(text_path, [&list](std::string_view records) { list.write(records); });
}

std::int32_t convert_text_list(const fs::path& text_path, const RecordSink& write) {
  LineRecorder recorder(write);
  const std::int32_t lines = read_text_list(text_path, recorder);
  recorder.write_batch();
  return lines;
}

bool make_list_from_text(ListFile& list, const fs::path& text_name, TurnObserver* turn) {
  const fs::path text_path = resolve_file_name(text_name.string());
  if (take_stock_of_text_list(text_path) != TextListState::kPresent) return false;
  convert_into_list_file(text_path, list, turn);
  return true;
}

}  // namespace kyn
