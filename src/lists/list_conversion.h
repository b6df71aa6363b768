// The employee list: "KYN-LIST.RND", one 80-byte record per line of the
// text list "E-MAIL.KYN", made from it at start-up while the record file is
// 5000 bytes or shorter (62 lines or fewer), and never written otherwise.
// Both lie in the list's directory (lists/list_location.h says which
// KYN-LIST.RND is read).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "lists/set_files.h"
#include "records/directory_lock.h"
#include "records/record_file.h"
#include "records/replacement_file.h"

namespace kyn {

inline constexpr const char* kListFileName = "KYN-LIST.RND";
inline constexpr const char* kTextListName = "E-MAIL.KYN";
// An import puts both in place as one set.
static_assert(is_set_file_name(kListFileName) && is_set_file_name(kTextListName),
              "the list's files are named in lists/set_files.h");

// A list file of this many bytes or fewer counts as not made yet.
inline constexpr std::int64_t kSmallestListBytes = 5000;

// The fewest lines of a text list that make a list file over that size.
inline constexpr std::int64_t kFewestListLines = kSmallestListBytes / RecordFile::kRecordLength + 1;

// Whether a list file of `bytes` holds a list the screens and commands use.
constexpr bool holds_a_list(std::int64_t bytes) {
  return bytes > kSmallestListBytes;
}

// Only ever read: a list file that is not there reads as an empty one and
// is not made by looking at it.
class ListFile : public RecordFile {
 public:
  ListFile() = default;
  void open(const std::filesystem::path& path = kListFileName) {
    RecordFile::open_for_reading(path.string());
  }
};

enum class TextListState {
  kPresent,  // an ordinary file with something in it
  kMissing,
  kEmpty,  // and now deleted
};

// Looks at the text list at `path`. An empty one is deleted, so that no
// empty list is left behind for the next start. A directory or anything
// but an ordinary file in its place throws an error that says so.
TextListState take_stock_of_text_list(const std::filesystem::path& path);

// Converts the text list at `text_path` into the open list file `list`
// (5000 bytes or shorter), whole or not at all, and opens it again; runs
// in its directory take turns (`turn` hears of a wait). False, with
// nothing written, when the text list is missing or empty
// (take_stock_of_text_list).
bool make_list_from_text(ListFile& list, const std::filesystem::path& text_path = kTextListName,
                         TurnObserver* turn = nullptr);

// Whether the text list at `text_path` was changed after the list file at
// `list_path` was made from it, where the list file holds a list and so is
// not made again by itself.
bool text_list_newer_than_list(const std::filesystem::path& text_path = kTextListName,
                               const std::filesystem::path& list_path = kListFileName);
inline constexpr const char* kListChangedMessage =
    "E-MAIL.KYN changed after KYN-LIST.RND was made from it: kyn-list --convert takes it up";

// Writes the lines of the text list at `text_path` as records 1, 2, ... to
// `list` (not committed); returns the number of lines. The lines are those
// of read_text_list (lists/text_list_reader.h): ended by CR LF or LF up to
// a Ctrl-Z (a lone CR is a character of its line), a list written in UTF-8 turned into code page
// 437 first (a character the code page lacks becomes "?"), a line longer than 80 characters then
// cut. Memory stays bounded whatever the file holds.
std::int32_t convert_text_list(const std::filesystem::path& text_path, ReplacementFile& list);

// The same, handing the records to `write` in batches of whole records,
// for a list made elsewhere than in a file (in memory).
using RecordSink = std::function<void(std::string_view records)>;
std::int32_t convert_text_list(const std::filesystem::path& text_path, const RecordSink& write);

}  // namespace kyn
