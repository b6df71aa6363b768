// The text is read in fixed chunks and cut into lines as its bytes arrive,
// so a list of any size, or a file that is no list at all (one endless
// line, no line ends, binary bytes), is read in bounded memory.
#include "lists/text_list_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "records/file_error.h"
#include "records/record_file.h"
#include "records/regular_file_reader.h"
#include "text/utf8_text.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr char kEndOfText = 26;  // Ctrl-Z: nothing after it is read
constexpr std::size_t kKeptCharacters = RecordFile::kRecordLength;

// Cuts the text into lines as its bytes arrive, whatever the chunk
// boundaries. CR LF and a lone LF each end one line; a CR before anything
// but LF ends none and is a character of its line, which the record keeps
// (an editor that saved it meant no line end there, and the text before
// it is never lost). A line keeps its first 80 bytes.
class LineSplitter {
 public:
  LineSplitter(TextListLines& lines, const fs::path& text_path)
      : lines_(lines), text_path_(text_path) {}

  // Takes the next bytes of the text, with the characters among them that
  // had no glyph; false once the end of text is seen. The bytes between
  // line ends are taken a run at a time: the next LF and Ctrl-Z of the
  // chunk are each looked for once, with memchr, and looked for again only
  // once passed. A CR at the end of a run waits to see what follows it,
  // in this chunk or the next.
  bool take(std::string_view bytes, std::span<const MissingGlyph> missing = {}) {
    missing_in_chunk_ = missing;
    NextByte lf(bytes, '\n');
    NextByte end_of_text(bytes, kEndOfText);
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t stop = std::min(lf.at_or_after(at), end_of_text.at_or_after(at));
      std::string_view run = bytes.substr(at, stop - at);
      if (!run.empty()) add_held_cr();
      const bool ends_with_cr = !run.empty() && run.back() == '\r';
      if (ends_with_cr) run.remove_suffix(1);
      add_to_line(run, at);
      held_cr_ = held_cr_ || ends_with_cr;
      if (stop == bytes.size()) break;
      if (bytes[stop] == kEndOfText) {
        add_held_cr();
        return false;
      }
      held_cr_ = false;  // the CR of a CR LF pair
      end_line();
      at = stop + 1;
    }
    return true;
  }

  // The lines ended so far.
  std::int32_t ended_lines() const { return number_; }

  // A last line without a line end is a line too; returns the line count.
  std::int32_t finish() {
    add_held_cr();
    if (line_open_) end_line();
    return number_;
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

  // A CR that turned out to end no line.
  void add_held_cr() {
    if (!held_cr_) return;
    held_cr_ = false;
    line_open_ = true;
    if (line_.size() < kKeptCharacters) line_ += '\r';
    ++length_;
  }

  // `run` stands at `offset` in the chunk.
  void add_to_line(std::string_view run, std::size_t offset) {
    if (run.empty()) return;
    line_open_ = true;
    while (!missing_in_chunk_.empty() && missing_in_chunk_.front().at < offset + run.size()) {
      const std::size_t column = length_ + (missing_in_chunk_.front().at - offset);
      if (column < kKeptCharacters) missing_glyphs_.push_back(missing_in_chunk_.front().code_point);
      missing_in_chunk_ = missing_in_chunk_.subspan(1);
    }
    if (line_.size() < kKeptCharacters)
      line_.append(run.substr(0, std::min(kKeptCharacters - line_.size(), run.size())));
    length_ += run.size();
  }

  void end_line() {
    if (number_ == std::numeric_limits<std::int32_t>::max())
      throw_file_error(EFBIG, "cannot convert (more lines than record numbers)", text_path_);
    ++number_;
    lines_.take_line({number_, line_, length_, missing_glyphs_});
    line_.clear();
    length_ = 0;
    missing_glyphs_.clear();
    line_open_ = false;
  }

  TextListLines& lines_;
  const fs::path& text_path_;
  std::span<const MissingGlyph> missing_in_chunk_;
  std::string line_;
  std::size_t length_ = 0;
  std::vector<char32_t> missing_glyphs_;
  bool line_open_ = false;  // bytes have come since the last line end
  bool held_cr_ = false;    // a CR that may be the first half of CR LF
  std::int32_t number_ = 0;
};

// The lines of the text after a Ctrl-Z that hold more than blanks: what
// the conversion leaves out.
class LostLines {
 public:
  void take(std::string_view bytes) {
    for (const char byte : bytes) {
      if (byte == '\n') {
        end_line();
      } else if (byte != ' ' && byte != '\r' && byte != kEndOfText) {
        holds_text_ = true;
      }
    }
  }
  std::int64_t finish() {
    end_line();
    return lines_;
  }

 private:
  void end_line() {
    if (holds_text_) ++lines_;
    holds_text_ = false;
  }

  std::int64_t lines_ = 0;
  bool holds_text_ = false;
};

}  // namespace

bool text_is_utf8(RegularFileReader& text, std::vector<char>& buffer) {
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

std::int32_t read_text_list(const fs::path& text_path, TextListLines& lines,
                            std::optional<EarlyEndOfText>* early_end) {
  RegularFileReader text(text_path);  // only an ordinary file is a text list
  std::vector<char> buffer(kChunkBytes);
  const bool utf8 = text_is_utf8(text, buffer);
  text.rewind();
  LineSplitter splitter(lines, text_path);
  Utf8ToCp437 decoder;
  std::string decoded;
  std::vector<MissingGlyph> missing;
  for (;;) {
    const std::string_view chunk = text.read_chunk(buffer);
    if (chunk.empty()) break;
    const bool going_on = [&] {
      if (!utf8) return splitter.take(chunk);
      decoded.clear();
      missing.clear();
      decoder.take(chunk, decoded, &missing);
      return splitter.take(decoded, missing);
    }();
    if (going_on) continue;
    if (early_end != nullptr) {
      // The end of text is the chunk's first Ctrl-Z in UTF-8 too, whose
      // characters of more than one byte hold none.
      const std::int32_t line = splitter.ended_lines() + 1;
      LostLines lost;
      lost.take(chunk.substr(chunk.find(kEndOfText) + 1));
      for (std::string_view rest; !(rest = text.read_chunk(buffer)).empty();) lost.take(rest);
      if (const std::int64_t after = lost.finish(); after > 0) *early_end = {line, after};
    }
    break;
  }
  return splitter.finish();
}

}  // namespace kyn
