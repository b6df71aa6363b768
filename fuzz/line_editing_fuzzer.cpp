// Any keys into the console's line editing: it never fails, the screen
// stays within its 80 x 25 cells, and the line it returns is what was
// typed and not taken back, at most 255 characters, without the blanks
// around it. Edited within a field, the same line comes back and no cell
// outside the field changes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/still_clock.h"
#include "console/terminal.h"

namespace {

class FuzzedKeys final : public kyn::Terminal {
 public:
  explicit FuzzedKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  void present(const kyn::ScreenBuffer&, kyn::Cursor cursor) override {
    if (cursor.row < 1 || cursor.row > 25 || cursor.column < 1 || cursor.column > 80) std::abort();
  }
  std::string poll_key(std::chrono::milliseconds) override {
    // Once the keys run out, Enter ends the line.
    return next_ < keys_.size() ? keys_[next_++] : std::string(kyn::keys::kEnter);
  }
  void flush_input() override {}
  void beep() override {}

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
};

// Byte 0 starts an extended key with the byte after it; any other byte is
// one key.
std::vector<std::string> keys_of(std::string_view bytes) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0' && i + 1 < bytes.size()) {
      keys.push_back(std::string(bytes.substr(i, 2)));
      ++i;
    } else {
      keys.push_back(std::string(1, bytes[i]));
    }
  }
  return keys;
}

// What the line should hold: printable keys appended (up to 255), Backspace
// taking the last back, Esc all of them, everything else ignored, up to
// the first Enter; then the blanks around it dropped.
std::string expected_line(const std::vector<std::string>& keys) {
  std::string line;
  for (const std::string& key : keys) {
    if (key == kyn::keys::kEnter) break;
    if (key == kyn::keys::kBackspace) {
      if (!line.empty()) line.pop_back();
    } else if (key == kyn::keys::kEsc) {
      line.clear();
    } else if (key.size() == 1 && static_cast<std::uint8_t>(key[0]) >= 32 &&
               line.size() < kyn::Console::kMaxLineLength) {
      line += key;
    }
  }
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::vector<std::string> keys =
      keys_of(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  // The first two bytes place the line's start anywhere on the screen, and
  // give a field's width (cut to the rest of the row).
  const int row = 1 + data[0] % 25;
  const int column = 1 + data[1] % 80;
  const int width = 1 + (data[0] / 25 + data[1]) % 80;
  const std::string expected = expected_line(keys);
  kyn::StillClock clock;
  {
    FuzzedKeys terminal(keys);
    kyn::Console console(terminal, clock);
    console.locate(row, column);
    if (console.edit_line() != expected) std::abort();
  }
  {
    FuzzedKeys terminal(keys);
    kyn::Console console(terminal, clock);
    const kyn::ScreenBuffer before = console.screen();
    console.locate(row, column);
    if (console.edit_line_in_field(width) != expected) std::abort();
    const int last_column = std::min(column + width - 1, kyn::ScreenBuffer::kColumns);
    for (int r = 1; r <= kyn::ScreenBuffer::kRows; ++r)
      for (int c = 1; c <= kyn::ScreenBuffer::kColumns; ++c)
        if ((r != row || c < column || c > last_column) &&
            console.screen().at(r, c) != before.at(r, c))
          std::abort();
  }
  return 0;
}
