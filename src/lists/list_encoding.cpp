// One pass over the bytes, chunk by chunk, in bounded memory; a word that
// gives Latin-1 away is taken from within its chunk.
#include "lists/list_encoding.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "records/regular_file_reader.h"
#include "text/utf8_text.h"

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
// code page they read as letters, and keeps the first Latin-1 one's word.
class LetterCount {
 public:
  void take(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      // CR LF, a lone CR and a lone LF each end a line, as the reader has it.
      if (byte == '\r' || (byte == '\n' && previous_ != '\r')) ++line_ends_;
      if (byte < 0x80) {
        previous_ = byte;
        continue;
      }
      const bool beside_letter =
          small_ascii_letter(previous_) ||
          (i + 1 < bytes.size() && small_ascii_letter(static_cast<unsigned char>(bytes[i + 1])));
      previous_ = byte;
      if (!beside_letter) continue;
      if (cp437_national_letter(byte)) ++cp437_;
      if (!latin1_letter(byte)) continue;
      if (latin1_++ == 0) {
        line_ = static_cast<std::int32_t>(line_ends_ + 1);
        word_ = word_around(bytes, i);
      }
    }
  }

  bool latin1() const { return latin1_ > 0 && latin1_ >= kLatin1Margin * cp437_; }
  std::int32_t line() const { return line_; }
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

  unsigned char previous_ = '\n';
  std::int64_t line_ends_ = 0;
  std::int64_t latin1_ = 0;
  std::int64_t cp437_ = 0;
  std::int32_t line_ = 0;
  std::string word_;
};

}  // namespace

ListEncodingGuess guess_list_encoding(const std::filesystem::path& text_path) {
  RegularFileReader text(text_path);
  std::vector<char> buffer(kChunkBytes);
  Utf8Check utf8;
  bool maybe_utf8 = true;
  LetterCount letters;
  for (bool first = true;; first = false) {
    std::string_view chunk = text.read_chunk(buffer);
    if (chunk.empty()) break;
    if (first) {
      const ListEncoding utf16 = utf16_of(chunk);
      if (utf16 != ListEncoding::kAsRead) return {utf16, 0, {}};
    }
    const std::size_t end = chunk.find(kEndOfText);
    chunk = chunk.substr(0, end);
    if (maybe_utf8) maybe_utf8 = utf8.take(chunk);
    letters.take(chunk);
    if (end != std::string_view::npos) break;
  }
  if ((maybe_utf8 && utf8.is_utf8()) || !letters.latin1()) return {};
  return {ListEncoding::kLatin1, letters.line(), letters.word()};
}

}  // namespace kyn
