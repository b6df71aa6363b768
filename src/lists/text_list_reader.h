// The text list "E-MAIL.KYN" read line by line exactly as the conversion
// reads it, for the conversion itself and for the list check: the same
// line ends, the same choice between UTF-8 and code page 437, the same cut
// at 80 characters. Memory stays bounded whatever the file holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kyn {

// One line of the text list as it reaches its record.
struct TextListLine {
  std::int32_t number = 0;  // from 1
  // The line's first 80 characters in code page 437: what its record holds
  // before the blanks that fill it.
  std::string_view text;
  // All its characters; the conversion keeps the first 80.
  std::size_t length = 0;
  // In a list read as UTF-8, the characters among those 80 that code page
  // 437 has no glyph for, in order; each stands in `text` as "?".
  std::span<const char32_t> missing_glyphs;
};

class TextListLines {
 public:
  virtual ~TextListLines() = default;
  // Called for each line in order; the views last until the call returns.
  virtual void take_line(const TextListLine& line) = 0;
};

// A Ctrl-Z that ended the text before text that is lost with it.
struct EarlyEndOfText {
  std::int32_t line = 0;         // the line the Ctrl-Z stands on
  std::int64_t lines_after = 0;  // lines after it holding more than blanks
};

class RegularFileReader;

// Whether the text `text` reads from where it stands up to its end of
// text (a Ctrl-Z) is UTF-8, as the conversion judges it (Utf8Check of
// text/utf8_text.h): today's editors save lists in UTF-8, older lists are
// code page 437. `buffer` is the room its chunks are read into.
bool text_is_utf8(RegularFileReader& text, std::vector<char>& buffer);

// Reads the text list at `text_path` into `lines`; returns the number of
// lines. Lines end at CR LF or LF (a CR before anything else is a
// character of its line), and a last line without a line end is a line
// too; a Ctrl-Z ends the text. With `early_end` given, the rest
// of the file after a Ctrl-Z is read too, and `early_end` tells of the
// Ctrl-Z when anything but blanks, line ends and Ctrl-Z follows it. Only a text that is UTF-8
// throughout, up to the end of text, and holds a character of more than
// one byte is read as UTF-8 (a byte-order mark at its start is dropped),
// so a code page 437 list reads as it always has. Throws std::system_error
// naming the file when it cannot be read or is no ordinary file.
std::int32_t read_text_list(const std::filesystem::path& text_path, TextListLines& lines,
                            std::optional<EarlyEndOfText>* early_end = nullptr);

}  // namespace kyn
