// One pass over the bytes, chunk by chunk, in bounded memory; a word that
// gives Latin-1 away is taken from within its chunk.
#include "lists/list_encoding.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "lists/text_list_reader.h"
#include "records/regular_file_reader.h"

namespace kyn {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr char kEndOfText = 26;  // Ctrl-Z, as the conversion reads it
// Latin-1 letters must outnumber code page 437's this many times over.
constexpr std::int64_t kLatin1Margin = 10;
constexpr std::size_t kLongestExample = 40;

bool small_ascii_letter(unsigned char byte) {
  return byte >= 'a' && byte <= 'z';
}

bool latin1_letter(unsigned char byte) {
  return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
}

bool cp437_national_letter(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xA5;
}

bool word_byte(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || small_ascii_letter(byte) || latin1_letter(byte);
}

// UTF-16 from the first bytes of the file alone.
ListEncoding utf16_of(std::string_view start) {
  if (start.starts_with("\xFF\xFE")) return ListEncoding::kUtf16LittleEndian;
  if (start.starts_with("\xFE\xFF")) return ListEncoding::kUtf16BigEndian;
  std::size_t nuls[2] = {0, 0};
  for (std::size_t i = 0; i < start.size(); ++i)
    if (start[i] == '\0') ++nuls[i % 2];
  const std::size_t odd_bytes = start.size() / 2;
  const std::size_t even_bytes = start.size() - odd_bytes;
  if (odd_bytes > 0 && 2 * nuls[1] >= odd_bytes && 10 * nuls[0] < even_bytes)
    return ListEncoding::kUtf16LittleEndian;
  if (even_bytes > 0 && 2 * nuls[0] >= even_bytes && 10 * nuls[1] < odd_bytes)
    return ListEncoding::kUtf16BigEndian;
  return ListEncoding::kAsRead;
}

// Counts the high bytes that stand beside a small ASCII letter, by which
// code page they read as letters, and keeps the first Latin-1 one's word
// and where it stands in the file. Most of a list is ASCII, passed over
// eight bytes at a time.
class LetterCount {
 public:
  void take(std::string_view bytes) {
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
      if (i + 8 <= size) {
        std::uint64_t eight;
        std::memcpy(&eight, data + i, 8);
        if ((eight & 0x8080808080808080ULL) == 0) {
          i += 7;
          continue;
        }
      }
      const unsigned char byte = data[i];
      if (byte < 0x80) continue;
      const unsigned char before = i > 0 ? data[i - 1] : last_byte_;
      const bool beside_letter =
          small_ascii_letter(before) || (i + 1 < size && small_ascii_letter(data[i + 1]));
      if (!beside_letter) continue;
      if (cp437_national_letter(byte)) ++cp437_;
      if (!latin1_letter(byte)) continue;
      if (latin1_++ == 0) {
        first_at_ = offset_ + i;
        word_ = word_around(bytes, i);
      }
    }
    if (size > 0) last_byte_ = data[size - 1];
    offset_ += size;
  }

  bool latin1() const { return latin1_ > 0 && latin1_ >= kLatin1Margin * cp437_; }
  std::uint64_t first_at() const { return first_at_; }
  const std::string& word() const { return word_; }

 private:
  static std::string word_around(std::string_view bytes, std::size_t at) {
    std::size_t first = at;
    while (first > 0 && at - first < kLongestExample &&
           word_byte(static_cast<unsigned char>(bytes[first - 1])))
      --first;
    std::size_t end = at + 1;
    while (end < bytes.size() && end - first < kLongestExample &&
           word_byte(static_cast<unsigned char>(bytes[end])))
      ++end;
    return std::string(bytes.substr(first, end - first));
  }

  unsigned char last_byte_ = '\n';
  std::uint64_t offset_ = 0;
  std::int64_t latin1_ = 0;
  std::int64_t cp437_ = 0;
  std::uint64_t first_at_ = 0;
  std::string word_;
};

// The line (from 1) the byte at `offset` stands on: each LF ends a line
// (alone or after a CR), as the reader has it.
std::int32_t line_at(RegularFileReader& text, std::vector<char>& buffer, std::uint64_t offset) {
  text.rewind();
  std::int64_t line_ends = 0;
  for (std::uint64_t at = 0; at < offset;) {
    const std::string_view chunk = text.read_chunk(buffer);
    if (chunk.empty()) break;
    for (std::size_t i = 0; i < chunk.size() && at < offset; ++i, ++at)
      if (chunk[i] == '\n') ++line_ends;
  }
  return static_cast<std::int32_t>(line_ends + 1);
}

}  // namespace

// The letters are counted first: only a text they make look like Latin-1
// is read again to see whether it is UTF-8, whose letters count as Latin-1
// ones too.
ListEncodingGuess guess_list_encoding(const std::filesystem::path& text_path) {
  RegularFileReader text(text_path);
  std::vector<char> buffer(kChunkBytes);
  LetterCount letters;
  for (bool first = true;; first = false) {
    std::string_view chunk = text.read_chunk(buffer);
    if (chunk.empty()) break;
    if (first) {
      const ListEncoding utf16 = utf16_of(chunk);
      if (utf16 != ListEncoding::kAsRead) return {utf16, 0, {}};
    }
    const std::size_t end = chunk.find(kEndOfText);
    letters.take(chunk.substr(0, end));
    if (end != std::string_view::npos) break;
  }
  if (!letters.latin1()) return {};
  text.rewind();
  if (text_is_utf8(text, buffer)) return {};
  return {ListEncoding::kLatin1, line_at(text, buffer, letters.first_at()), letters.word()};
}

}  // namespace kyn
