// Turns what a terminal layer reads -- characters, the keys it recognised
// by name, and the bytes of escape sequences it did not recognise -- into
// the PC key strings the console delivers ("\0H" for Up, "\x1b" for Esc).
//
// An escape sequence is taken whole: one of the common key sequences gives
// its key, and everything else a terminal may send is dropped, so it never
// arrives as Esc plus letters: any other CSI (ESC [ parameters
// intermediates final byte) or SS3 (ESC O final byte) sequence, mouse
// reports (SGR's ESC [ < ... M or m, X10's ESC [ M and three characters),
// and terminal strings (OSC ESC ], DCS ESC P, APC ESC _, PM ESC ^, SOS
// ESC X, each up to ESC \ or BEL). Esc alone counts as Esc once the escape
// delay has passed with nothing after it; Esc and a key within the delay is
// Alt and that key, which is no key. A second Esc leaves the first one
// alone. Whatever was cut short is dropped once the escape delay passes
// with nothing more, and a string ends after kMaxStringCharacters at the
// latest. Time comes from the caller, so every timing can be replayed
// without a clock; whatever comes in, the decoder holds at most a short
// sequence and a few keys.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

namespace kyn {

// The keys a terminal layer may recognise by name. F1-F12 follow one
// another, so F(n) is kF1 + n - 1.
enum class NamedKey : std::uint8_t {
  kUnknown,  // a key the PC keyboard has no counterpart for: ignored
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kEnter,
  kBackspace,
  kBackTab,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// The PC key string of a named key; "" for kUnknown.
std::string pc_key(NamedKey key);

struct KeySequence {
  std::string_view bytes;
  NamedKey key;
};

// The sequences terminals in common use send for the extended keys,
// whichever terminal type they claim to be: a terminal layer teaches them
// to its own key recogniser, and the decoder knows them too.
std::span<const KeySequence> common_key_sequences();

inline constexpr std::chrono::milliseconds kDefaultEscapeDelay{100};

// The escape delay a user set in the ESCDELAY variable (whole milliseconds,
// 0 to 10000); kDefaultEscapeDelay when `setting` is null or not such a
// number.
std::chrono::milliseconds escape_delay_from(const char* setting);

class KeyDecoder {
 public:
  explicit KeyDecoder(std::chrono::milliseconds escape_delay = kDefaultEscapeDelay);

  // A character as the terminal's character set decoded it: an ASCII
  // byte, a control code or any Unicode code point.
  void feed_character(char32_t character);
  // A key the terminal layer recognised.
  void feed_key(NamedKey key);
  // Nothing has come for `quiet` since the last character or key: a held
  // Esc becomes Esc, and a sequence, report or string left unfinished is
  // dropped, once `quiet` reaches the escape delay.
  void quiet_for(std::chrono::milliseconds quiet);

  // Drops the keys typed ahead: those not yet taken, and an Esc held. A
  // sequence begun, or one an Esc held may begin, is still taken whole when
  // the rest of it comes.
  void drop_typed_ahead();

  // Whether an Esc, or a sequence, report or string begun, waits for what
  // follows it.
  bool holding() const { return state_ != State::kGround; }
  std::chrono::milliseconds escape_delay() const { return escape_delay_; }

  // The oldest decoded key not yet taken, or "" when none is waiting.
  std::string take_key();
  bool has_key() const { return !waiting_.empty(); }

  // Keys decoded but not yet taken beyond this are dropped, as a full
  // keyboard buffer drops them.
  static constexpr std::size_t kMaxWaitingKeys = 16;
  // No more of a sequence than this is kept; a longer one is still taken
  // whole, and is no key.
  static constexpr std::size_t kMaxSequenceBytes = 32;
  // A terminal string ends after this many characters at the latest: what
  // follows is keys again.
  static constexpr std::size_t kMaxStringCharacters = 4096;

 private:
  enum class State : std::uint8_t { kGround, kEscape, kSequence, kMouseReport, kString };

  void take_ordinary(char32_t character);
  void follow_escape(char32_t character);
  void continue_sequence(char32_t character);
  void finish_sequence();
  void continue_mouse_report(char32_t character);
  void continue_string(char32_t character);
  void count_string_character();
  void deliver(std::string key);
  void deliver_escape();

  std::chrono::milliseconds escape_delay_;
  State state_ = State::kGround;
  bool escape_dropped_ = false;  // the Esc held was typed ahead of a flush
  // The sequence so far, ESC included, up to kMaxSequenceBytes.
  std::string sequence_;
  int mouse_characters_left_ = 0;
  std::size_t string_length_ = 0;  // characters of the string so far
  std::deque<std::string> waiting_;
};

}  // namespace kyn
