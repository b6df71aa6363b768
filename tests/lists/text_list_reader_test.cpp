// The text list read line by line, as the conversion and the list check
// share it: each line's kept text, its whole length, and the characters of
// a UTF-8 list that turned into "?", wherever the chunks of the file end.
#include "lists/text_list_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

struct SeenLine {
  std::int32_t number;
  std::string text;
  std::size_t length;
  std::u32string missing_glyphs;

  bool operator==(const SeenLine&) const = default;
};

void PrintTo(const SeenLine& line, std::ostream* out) {
  *out << line.number << ": \"" << line.text << "\" (" << line.length << " characters, "
       << line.missing_glyphs.size() << " missing glyphs)";
}

class Collected final : public TextListLines {
 public:
  void take_line(const TextListLine& line) override {
    lines.push_back({line.number, std::string(line.text), line.length,
                     std::u32string(line.missing_glyphs.begin(), line.missing_glyphs.end())});
  }
  std::vector<SeenLine> lines;
};

std::vector<SeenLine> lines_of(std::string_view text) {
  ScopedTempDir dir;
  write_file("E-MAIL.KYN", text);
  Collected collected;
  const std::int32_t count = read_text_list("E-MAIL.KYN", collected);
  EXPECT_EQ(count, static_cast<std::int32_t>(collected.lines.size()));
  return collected.lines;
}

TEST(ReadTextListTest, lines_keep_eighty_characters_and_tell_their_whole_length) {
  const std::string long_line(95, 'x');
  const std::string euros_past_80 = std::string(79, 'a') + "\xE2\x82\xAC\xE2\x82\xAC";
  const struct {
    const char* name;
    std::string text;
    std::vector<SeenLine> lines;
  } cases[] = {
      {"CR LF and LF end lines, a last line without one is a line too",
       "a\r\nb\nc",
       {{1, "a", 1, U""}, {2, "b", 1, U""}, {3, "c", 1, U""}}},
      {"a CR before anything but LF is a character of its line",
       "CR\rinside O\r\n\r   a@x.y\nz\r\r\n\r",
       {{1, "CR\rinside O", 11, U""},
        {2, "\r   a@x.y", 9, U""},
        {3, "z\r", 2, U""},
        {4, "\r", 1, U""}}},
      {"a CR before a Ctrl-Z", "a\r\x1A", {{1, "a\r", 2, U""}}},
      {"a long line is cut, its length kept",
       long_line + "\r\n",
       {{1, long_line.substr(0, 80), 95, U""}}},
      {"Ctrl-Z ends the text",
       "a\r\nb\x1A"
       "c\r\n",
       {{1, "a", 1, U""}, {2, "b", 1, U""}}},
      {"code page 437 bytes stay", "\x94?\r\n", {{1, "\x94?", 2, U""}}},
      {"UTF-8: letters become code page 437, others \"?\", a \"?\" of the text no loss",
       "\xC3\xB6? \xE2\x82\xAC\r\n\xE2\x9C\x93\r\n",
       {{1, "\x94? ?", 4, U"\u20AC"}, {2, "?", 1, U"\u2713"}}},
      {"UTF-8: a character cut off with the line's end is no loss",
       euros_past_80,
       {{1, std::string(79, 'a') + "?", 81, U"\u20AC"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(c.text), c.lines);
  }
}

// The file is read 64 KiB at a time: a line, a CR LF pair or a character
// across the boundary is read whole.
TEST(ReadTextListTest, lines_and_characters_across_chunk_boundaries_are_whole) {
  constexpr std::size_t kChunk = 64 * 1024;
  for (const std::size_t before : {kChunk - 2, kChunk - 3, kChunk, kChunk + 1}) {
    SCOPED_TRACE("a line ending " + std::to_string(before) + " bytes in");
    const std::string first(before - 2, 'f');
    const std::string text = first + "\r\nx\xE2\x82\xAC\xC3\xA5\r\n";
    const std::vector<SeenLine> expected = {{1, first.substr(0, 80), first.size(), U""},
                                            {2, "x?\x86", 3, U"\u20AC"}};
    EXPECT_EQ(lines_of(text), expected);
  }
  // A CR that ends a chunk is a character when no LF begins the next.
  const std::string first(kChunk - 1, 'f');
  EXPECT_EQ(lines_of(first + "\rx\n"),
            (std::vector<SeenLine>{{1, first.substr(0, 80), kChunk + 1, U""}}));
}

}  // namespace
}  // namespace kyn::testing
