// The employee list: "KYN-LIST.RND", one 80-byte record per line of the
// text list "E-MAIL.KYN", made from it at start-up while the record file is
// 5000 bytes or shorter (62 lines or fewer), and never written otherwise.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "records/record_file.h"
#include "records/replacement_file.h"

namespace kyn {

inline constexpr const char* kListFileName = "KYN-LIST.RND";
inline constexpr const char* kTextListName = "E-MAIL.KYN";
// A list file of this many bytes or fewer counts as not made yet.
inline constexpr std::int64_t kSmallestListBytes = 5000;

class ListFile : public RecordFile {
 public:
  ListFile() = default;
  void open() { RecordFile::open(kListFileName); }
};

// Opens the list file into `list` and, while it is 5000 bytes or shorter,
// converts "E-MAIL.KYN" into it with the conversion message. When the text
// list is missing or empty, shows the missing-list screen and ends the
// program (ProgramEnd with status 0).
void prepare_list_file(Console& console, ListFile& list);

// Writes the lines of the text list at `text_path` as records 1, 2, ... to
// `list` (not committed); returns the number of lines. Lines end at CR LF,
// LF or CR; a Ctrl-Z ends the text. A list written in UTF-8 is turned into
// code page 437 first (a character the code page lacks becomes "?"); a line
// longer than 80 characters is then cut. Memory stays bounded whatever the
// file holds.
std::int32_t convert_text_list(const std::filesystem::path& text_path, ReplacementFile& list);

}  // namespace kyn
