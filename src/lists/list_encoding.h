// Whether the text list was saved in an encoding the conversion does not
// read: the conversion reads UTF-8 and code page 437, and reads anything
// else byte by byte as code page 437. Two such savings are common enough to
// name: Latin-1 (an older editor's default), whose national letters then
// show as box and Greek signs ("Örjan" as "╓rjan"), and UTF-16, whose every
// other byte is a NUL that shows as a blank.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kyn {

enum class ListEncoding {
  kAsRead,  // UTF-8, code page 437 or plain ASCII: read as it was saved
  kLatin1,
  kUtf16LittleEndian,
  kUtf16BigEndian,
};

struct ListEncodingGuess {
  ListEncoding encoding = ListEncoding::kAsRead;
  // For Latin-1, the first word that gives it away and its line: the word
  // as its bytes, which read as Latin-1 and as code page 437 differ.
  std::int32_t line = 0;
  std::string word;
};

// Looks at the bytes of the text list at `text_path` up to its end of text
// (a Ctrl-Z). UTF-16 is a byte-order mark at its start, or a NUL in at
// least half of the odd (or even) bytes of its start and few of the
// others. Latin-1 is a text that is not UTF-8 in which Latin-1 letters
// (bytes 0xC0-0xFF but 0xD7 and 0xF7) stand beside small ASCII letters at
// least ten times as often as code page 437's national letters (bytes
// 0x80-0xA5) do: in a code page 437 list those high bytes are box drawings,
// which stand beside blanks and each other, not inside words. Throws
// std::system_error naming the file when it cannot be read.
ListEncodingGuess guess_list_encoding(const std::filesystem::path& text_path);

}  // namespace kyn
