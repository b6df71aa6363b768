// A list is data, never terminal commands: a line holding escape sequences
// and control bytes is stored as it is and shown as its code page 437
// glyphs, so it can neither retitle the window, clear or reset the
// terminal, nor leave it in a strange mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp437.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"

namespace kyn::e2e {
namespace {

std::string control_bytes() {
  std::string bytes;
  for (int byte = 1; byte < 32; ++byte) {
    // Line feed, carriage return and Ctrl-Z shape the text list itself.
    if (byte == '\n' || byte == '\r' || byte == 0x1A) continue;
    bytes += static_cast<char>(byte);
  }
  bytes += '\x7f';
  return bytes;
}

const std::vector<std::string> kHostileLines = {
    "A title \x1b]0;evil title\x07 ends",
    "B clears \x1b[2J\x1b[H homes and \x1b"
    "c resets",
    "C controls " + control_bytes(),
    "D osc two \x1b]2;evil two\x1b\\ st",
    "E eight-bit \x9b"
    "2J and \x9d"
    "0;evil three\x9c end",
    "F bell\x07 backspace\x08\x08 tab\x09 formfeed\x0c vt\x0b",
    "G main screen \x1b[?1049l cursor hidden \x1b[?25l",
    "H keypad \x1b[?1h\x1b= mouse \x1b[?1000h",
};

std::string hostile_list() {
  std::string text;
  for (const auto& line : kHostileLines) text += line + "\r\n";
  return text + generated_list(70);  // long enough to be browsed
}

// The column (1-based) of the first `byte` in line `line` of the list.
int column_of(int line, char byte) {
  return static_cast<int>(kHostileLines[line - 1].find(byte)) + 1;
}

bool valid_utf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Control bytes curses itself writes: BS, TAB, LF and CR move the cursor,
// ESC starts its sequences. Any other one in the output came from the list.
std::string stray_control_bytes(std::string_view output) {
  std::string stray;
  for (const char ch : output) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool control = byte < 0x20 || byte == 0x7F;
    const bool curses_own = ch == '\b' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\x1b';
    if (control && !curses_own) stray += std::to_string(byte) + " ";
  }
  return stray;
}

// Escape sequences curses never sends here: OSC (titles), DCS, APC, PM,
// SOS and the full reset.
std::string foreign_escapes(std::string_view output) {
  std::string foreign;
  for (size_t i = output.find('\x1b'); i != std::string_view::npos && i + 1 < output.size();
       i = output.find('\x1b', i + 1)) {
    const char next = output[i + 1];
    if (std::string_view("]P_^Xc").find(next) != std::string_view::npos) {
      foreign += "ESC " + std::string(1, next) + " at byte " + std::to_string(i) + "; ";
    }
  }
  return foreign;
}

TEST(EndToEndHostileList, escape_sequences_in_the_list_are_stored_and_shown_as_glyphs) {
  ScratchDir dir;
  const std::string list = hostile_list();
  dir.write("E-MAIL.KYN", list);
  const std::vector<std::string> records = list_records(list);

  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  std::string converted;
  for (const auto& record : records) converted += record;
  EXPECT_EQ(dir.read("KYN-LIST.RND"), converted) << "the conversion changed a byte";

  session.type("1");
  const auto first_page_shown = [&] {
    return session.text_at(24, 1, 4) == " 23 " &&
           session.row_text(23) == cp437::to_utf8(records[22]);
  };
  ASSERT_TRUE(session.wait_until(first_page_shown)) << session.screen_dump();
  for (int row = 1; row <= 23; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(session.row_text(row), cp437::to_utf8(records[row - 1])) << session.screen_dump();
    EXPECT_TRUE(cells_coloured(session, row, 1, 80, 15, 1));
  }

  struct Glyph {
    const char* name;
    int line;
    char byte;
    char32_t shown;
  };
  for (const Glyph& glyph : {Glyph{"ESC as a left arrow", 1, '\x1b', U'\u2190'},
                             Glyph{"BEL as a bullet", 1, '\x07', U'\u2022'},
                             Glyph{"byte 1 as a smiley", 3, '\x01', U'\u263A'},
                             Glyph{"byte 127 as a house", 3, '\x7f', U'\u2302'},
                             Glyph{"byte 155 as a cent sign", 5, '\x9b', U'\u00A2'},
                             Glyph{"byte 157 as a yen sign", 5, '\x9d', U'\u00A5'},
                             Glyph{"TAB as a circle", 6, '\x09', U'\u25CB'}}) {
    SCOPED_TRACE(glyph.name);
    EXPECT_EQ(session.cell(glyph.line, column_of(glyph.line, glyph.byte)).code_point, glyph.shown);
  }

  EXPECT_TRUE(session.titles().empty()) << ::testing::PrintToString(session.titles());
  EXPECT_TRUE(session.alternate_screen());
  EXPECT_EQ(stray_control_bytes(session.raw_output()), "");
  EXPECT_EQ(foreign_escapes(session.raw_output()), "");
  EXPECT_TRUE(valid_utf8(session.raw_output())) << "a raw byte of the list reached the terminal";

  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_TRUE(terminal_given_back(session));
  EXPECT_TRUE(session.titles().empty());
}

}  // namespace
}  // namespace kyn::e2e
