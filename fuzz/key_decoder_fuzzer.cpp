// Any characters, named keys and pauses into the key decoder: it never
// fails or grows without bound, only ever delivers PC key strings (one
// character, or character 0 and a scan code), and a pause as long as the
// escape delay leaves nothing held. Terminal strings, mouse reports and
// Alt-keys put in between the keys change nothing: a second decoder, given
// the same input without them (its plain reference form), delivers the
// same keys at every step.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/key_decoder.h"

namespace {

constexpr auto kLastNamedKey = static_cast<std::uint8_t>(kyn::NamedKey::kF12);
constexpr std::chrono::milliseconds kEscapeDelay{100};
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kBell = 0x07;

void check_key(const std::string& key) {
  const bool ordinary = key.size() == 1;
  const bool extended = key.size() == 2 && key[0] == '\0';
  if (!ordinary && !extended) std::abort();
}

// What a terminal sends that is no key: a string, a mouse report or an
// Alt-key, its form chosen by `form` and its contents made of `body`.
std::u32string no_key(std::uint8_t form, std::string_view body) {
  std::u32string sent = {kEscape};
  // A string's body is anything but its ends, BEL and ESC.
  const auto string_of = [&](char32_t introducer, std::u32string_view end) {
    sent += introducer;
    for (const char byte : body) {
      const char32_t c = static_cast<unsigned char>(byte);
      sent += (c == kEscape || c == kBell) ? U'x' : c;
    }
    sent += end;
  };
  switch (form % 9) {
    case 0:
      string_of(U']', U"\a");
      break;
    case 1:
      string_of(U']', U"\x1b\\");
      break;
    case 2:
      string_of(U'P', U"\x1b\\");
      break;
    case 3:
      string_of(U'_', U"\x1b\\");
      break;
    case 4:
      string_of(U'^', U"\x1b\\");
      break;
    case 5:
      string_of(U'X', U"\x1b\\");
      break;
    case 6:  // SGR mouse report: parameters, then M for a press or m for a release
      sent += U"[<";
      for (const char byte : body) sent += U"0123456789;"[static_cast<unsigned char>(byte) % 11];
      sent += (form / 9) % 2 ? U'M' : U'm';
      break;
    case 7:  // X10 mouse report: three characters of 32 or more
      sent += U"[M";
      for (std::size_t i = 0; i < 3; ++i)
        sent += i < body.size() ? 32 + static_cast<unsigned char>(body[i]) % 224 : U' ';
      break;
    default: {  // Alt and a character that begins nothing
      const char32_t c = body.empty() ? U'a' : static_cast<unsigned char>(body[0]);
      const bool begins = c == kEscape || c == U'[' || c == U'O' || c == U']' || c == U'P' ||
                          c == U'_' || c == U'^' || c == U'X';
      sent += begins ? U'a' : c;
      break;
    }
  }
  return sent;
}

// The decoder under test and its reference, given the same input but for
// what is no key.
struct Decoders {
  kyn::KeyDecoder tested{kEscapeDelay};
  kyn::KeyDecoder reference{kEscapeDelay};

  template <typename Event>
  void both(Event event) {
    event(tested);
    event(reference);
  }

  // Takes a key from each: the same key, or none from either.
  bool take_one() {
    const bool waiting = tested.has_key();
    if (waiting != reference.has_key()) std::abort();
    if (!waiting) return false;
    const std::string key = tested.take_key();
    if (key.empty() || key != reference.take_key()) std::abort();
    check_key(key);
    return true;
  }
};

}  // namespace

// Each input byte pair is one event: the first byte says which kind, the
// second what: a character (ASCII, or a code point from a few ranges), a
// named key, a pause, a drop of typed-ahead keys, a take, or something
// that is no key, whose contents are the next few bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Decoders decoders;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const std::uint8_t kind = data[i] % 9;
    const std::uint8_t value = data[i + 1];
    switch (kind) {
      case 0:
      case 1:
      case 2:
        // ESC, '[', 'O', ']', digits and letters turn up often
        decoders.both([&](kyn::KeyDecoder& d) { d.feed_character(value); });
        break;
      case 3:  // beyond ASCII, up to past the code page
        decoders.both([&](kyn::KeyDecoder& d) { d.feed_character(0x80 + value * 37u); });
        break;
      case 4:
        decoders.both([&](kyn::KeyDecoder& d) {
          d.feed_key(static_cast<kyn::NamedKey>(value % (kLastNamedKey + 1)));
        });
        break;
      case 5:
        decoders.both([&](kyn::KeyDecoder& d) { d.quiet_for(std::chrono::milliseconds(value)); });
        if (std::chrono::milliseconds(value) >= kEscapeDelay && decoders.tested.holding())
          std::abort();
        break;
      case 6:
        decoders.both([](kyn::KeyDecoder& d) { d.drop_typed_ahead(); });
        break;
      case 7:
        while (decoders.take_one()) {
        }
        break;
      default: {
        // Between keys, as a terminal sends them: never inside a sequence.
        const std::size_t length = std::min<std::size_t>(value / 9 % 16, size - i - 2);
        const std::string_view body(reinterpret_cast<const char*>(data) + i + 2, length);
        i += length;
        if (decoders.tested.holding()) break;
        for (const char32_t c : no_key(value, body)) decoders.tested.feed_character(c);
        if (decoders.tested.holding() || decoders.tested.has_key() != decoders.reference.has_key())
          std::abort();
        break;
      }
    }
    decoders.take_one();
  }
  decoders.both([](kyn::KeyDecoder& d) { d.quiet_for(std::chrono::milliseconds(1000)); });
  if (decoders.tested.holding() || decoders.reference.holding()) std::abort();
  while (decoders.take_one()) {
  }
  return 0;
}
