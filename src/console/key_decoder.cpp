#include "console/key_decoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "console/terminal.h"
#include "text/cp437.h"

namespace kyn {
namespace {

constexpr char32_t kEscape = 0x1B;

// PC scan codes of the extended keys terminal.h has no name for.
constexpr int kInsertScanCode = 82;
constexpr int kBackTabScanCode = 15;  // Shift-Tab
constexpr int kF1ScanCode = 59;       // F1-F10 run 59-68
constexpr int kF11ScanCode = 133;
constexpr int kF12ScanCode = 134;
constexpr std::chrono::milliseconds kLongestEscapeDelay{10000};

using enum NamedKey;

constexpr std::array kCommonSequences = {
    // Home and End: VT220 and the linux console, rxvt, xterm in normal and
    // in application cursor mode.
    KeySequence{"\x1b[1~", kHome},
    KeySequence{"\x1b[7~", kHome},
    KeySequence{"\x1b[H", kHome},
    KeySequence{"\x1bOH", kHome},
    KeySequence{"\x1b[4~", kEnd},
    KeySequence{"\x1b[8~", kEnd},
    KeySequence{"\x1b[F", kEnd},
    KeySequence{"\x1bOF", kEnd},
    // The editing keys above the arrows.
    KeySequence{"\x1b[2~", kInsert},
    KeySequence{"\x1b[3~", kDelete},
    KeySequence{"\x1b[5~", kPageUp},
    KeySequence{"\x1b[6~", kPageDown},
    // The arrows in normal and in application cursor mode.
    KeySequence{"\x1b[A", kUp},
    KeySequence{"\x1b[B", kDown},
    KeySequence{"\x1b[C", kRight},
    KeySequence{"\x1b[D", kLeft},
    KeySequence{"\x1bOA", kUp},
    KeySequence{"\x1bOB", kDown},
    KeySequence{"\x1bOC", kRight},
    KeySequence{"\x1bOD", kLeft},
    // F1-F4: VT100 and xterm, VT220 and rxvt, the linux console (which
    // sends F5 that way too).
    KeySequence{"\x1bOP", kF1},
    KeySequence{"\x1bOQ", kF2},
    KeySequence{"\x1bOR", kF3},
    KeySequence{"\x1bOS", kF4},
    KeySequence{"\x1b[11~", kF1},
    KeySequence{"\x1b[12~", kF2},
    KeySequence{"\x1b[13~", kF3},
    KeySequence{"\x1b[14~", kF4},
    KeySequence{"\x1b[[A", kF1},
    KeySequence{"\x1b[[B", kF2},
    KeySequence{"\x1b[[C", kF3},
    KeySequence{"\x1b[[D", kF4},
    KeySequence{"\x1b[[E", kF5},
    // F5-F12 as nearly every terminal sends them.
    KeySequence{"\x1b[15~", kF5},
    KeySequence{"\x1b[17~", kF6},
    KeySequence{"\x1b[18~", kF7},
    KeySequence{"\x1b[19~", kF8},
    KeySequence{"\x1b[20~", kF9},
    KeySequence{"\x1b[21~", kF10},
    KeySequence{"\x1b[23~", kF11},
    KeySequence{"\x1b[24~", kF12},
    // Shift-Tab.
    KeySequence{"\x1b[Z", kBackTab},
};

std::string extended(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// What an ordinary character means as a key.
std::string key_of_character(char32_t character) {
  if (character == '\r' || character == '\n') return keys::kEnter;
  if (character == 0x7F || character == '\b') return keys::kBackspace;
  // A lone NUL would read as the start of an extended key.
  if (character == 0) return {};
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  const auto byte = cp437::from_unicode(character);
  return byte ? std::string(1, static_cast<char>(*byte)) : std::string{};
}

// What follows ESC to begin a terminal string (OSC, DCS, APC, PM, SOS),
// which runs to ST (ESC \) or BEL.
bool string_introducer(char32_t c) {
  return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}
constexpr char32_t kBell = 0x07;

// An X10 mouse report: ESC [ M and three characters, the button and the
// two coordinates, each 32 or more.
constexpr std::string_view kMouseReportStart = "\x1b[M";
constexpr int kMouseReportCharacters = 3;

// ECMA-48 byte classes of a control sequence.
bool parameter_or_intermediate(char32_t c) {
  return c >= 0x20 && c <= 0x3F;
}
bool final_byte(char32_t c) {
  return c >= 0x40 && c <= 0x7E;
}

}  // namespace

std::string pc_key(NamedKey key) {
  switch (key) {
    case kUnknown:
      return {};
    case kUp:
      return keys::kUp;
    case kDown:
      return keys::kDown;
    case kLeft:
      return keys::kLeft;
    case kRight:
      return keys::kRight;
    case kHome:
      return keys::kHome;
    case kEnd:
      return keys::kEnd;
    case kPageUp:
      return keys::kPageUp;
    case kPageDown:
      return keys::kPageDown;
    case kInsert:
      return extended(kInsertScanCode);
    case kDelete:
      return keys::kDelete;
    case kEnter:
      return keys::kEnter;
    case kBackspace:
      return keys::kBackspace;
    case kBackTab:
      return extended(kBackTabScanCode);
    case kF11:
      return extended(kF11ScanCode);
    case kF12:
      return extended(kF12ScanCode);
    case kF1:
    case kF2:
    case kF3:
    case kF4:
    case kF5:
    case kF6:
    case kF7:
    case kF8:
    case kF9:
    case kF10:
      return extended(kF1ScanCode + static_cast<int>(key) - static_cast<int>(kF1));
  }
  return {};
}

std::span<const KeySequence> common_key_sequences() {
  return kCommonSequences;
}

std::chrono::milliseconds escape_delay_from(const char* setting) {
  if (setting == nullptr) return kDefaultEscapeDelay;
  const char* end = setting + std::strlen(setting);
  int value = -1;
  const auto [stop, error] = std::from_chars(setting, end, value);
  if (error != std::errc{} || stop != end || stop == setting || value < 0 ||
      value > kLongestEscapeDelay.count()) {
    return kDefaultEscapeDelay;
  }
  return std::chrono::milliseconds{value};
}

KeyDecoder::KeyDecoder(std::chrono::milliseconds escape_delay)
    : escape_delay_(std::max(escape_delay, std::chrono::milliseconds{0})) {
  sequence_.reserve(kMaxSequenceBytes);
}

void KeyDecoder::feed_character(char32_t character) {
  switch (state_) {
    case State::kGround:
      take_ordinary(character);
      return;
    case State::kEscape:
      follow_escape(character);
      return;
    case State::kSequence:
      continue_sequence(character);
      return;
    case State::kMouseReport:
      continue_mouse_report(character);
      return;
    case State::kString:
      continue_string(character);
      return;
  }
}

void KeyDecoder::feed_key(NamedKey key) {
  switch (state_) {
    case State::kEscape:
      // Alt and a key the terminal layer recognised.
      state_ = State::kGround;
      return;
    case State::kString:
      // Bytes of a string that a terminal layer took for a key (DEL as
      // Backspace) are still the string's.
      count_string_character();
      return;
    case State::kGround:
    case State::kSequence:
    case State::kMouseReport:
      // A recognised key ends a sequence that had not finished: that one
      // was no key.
      state_ = State::kGround;
      deliver(pc_key(key));
      return;
  }
}

void KeyDecoder::quiet_for(std::chrono::milliseconds quiet) {
  if (!holding() || quiet < escape_delay_) return;
  if (state_ == State::kEscape) deliver_escape();
  // An unfinished sequence, report or string is dropped: a terminal sends
  // each in one piece, so what stopped halfway was cut short.
  state_ = State::kGround;
}

void KeyDecoder::drop_typed_ahead() {
  waiting_.clear();
  if (state_ == State::kEscape) escape_dropped_ = true;
}

std::string KeyDecoder::take_key() {
  if (waiting_.empty()) return {};
  std::string key = std::move(waiting_.front());
  waiting_.pop_front();
  return key;
}

void KeyDecoder::take_ordinary(char32_t character) {
  if (character == kEscape) {
    state_ = State::kEscape;
    escape_dropped_ = false;
    return;
  }
  deliver(key_of_character(character));
}

// Esc and what comes hard on it: the start of a sequence or a string, a
// second Esc (the first then stood alone), or Alt and a key, which is no key.
void KeyDecoder::follow_escape(char32_t character) {
  if (character == '[' || character == 'O') {
    state_ = State::kSequence;
    sequence_.assign({'\x1b', static_cast<char>(character)});
  } else if (string_introducer(character)) {
    state_ = State::kString;
    string_length_ = 0;
  } else if (character == kEscape) {
    deliver_escape();  // and the new Esc is held
  } else {
    state_ = State::kGround;
  }
}

void KeyDecoder::continue_sequence(char32_t character) {
  // The linux console sends F1-F5 as ESC [ [ and a letter.
  const bool linux_function_key = character == '[' && sequence_ == "\x1b[";
  if (parameter_or_intermediate(character) || linux_function_key) {
    // However long the sequence, it is taken whole; only its start is kept.
    if (sequence_.size() < kMaxSequenceBytes) sequence_ += static_cast<char>(character);
    return;
  }
  if (final_byte(character)) {
    if (sequence_.size() < kMaxSequenceBytes) sequence_ += static_cast<char>(character);
    finish_sequence();
    return;
  }
  // A control code or a non-ASCII character cannot be part of a sequence:
  // what came before it was none, and it is a key of its own.
  state_ = State::kGround;
  take_ordinary(character);
}

void KeyDecoder::finish_sequence() {
  state_ = State::kGround;
  if (sequence_ == kMouseReportStart) {
    state_ = State::kMouseReport;
    mouse_characters_left_ = kMouseReportCharacters;
    return;
  }
  const auto known = std::find_if(kCommonSequences.begin(), kCommonSequences.end(),
                                  [&](const KeySequence& s) { return s.bytes == sequence_; });
  if (known != kCommonSequences.end()) deliver(pc_key(known->key));
}

void KeyDecoder::continue_mouse_report(char32_t character) {
  if (character < 0x20) {
    // No report holds a control code: the report was cut short, and the
    // control code is a key of its own.
    state_ = State::kGround;
    take_ordinary(character);
    return;
  }
  if (--mouse_characters_left_ == 0) state_ = State::kGround;
}

// A string runs to BEL or to ESC. The ESC of ST (ESC \) ends it, as Esc and
// a key hard on it, which is no key; an ESC followed by anything else
// begins what follows, as a terminal reads it.
void KeyDecoder::continue_string(char32_t character) {
  if (character == kBell) {
    state_ = State::kGround;
  } else if (character == kEscape) {
    take_ordinary(character);
  } else {
    count_string_character();
  }
}

void KeyDecoder::count_string_character() {
  if (++string_length_ >= kMaxStringCharacters) state_ = State::kGround;
}

void KeyDecoder::deliver_escape() {
  if (!escape_dropped_) deliver(keys::kEsc);
  escape_dropped_ = false;
}

void KeyDecoder::deliver(std::string key) {
  if (key.empty() || waiting_.size() >= kMaxWaitingKeys) return;
  waiting_.push_back(std::move(key));
}

}  // namespace kyn
