// Any characters, named keys and pauses into the key decoder: it never
// fails or grows without bound, only ever delivers PC key strings (one
// character, or character 0 and a scan code), and a pause longer than the
// escape delay leaves nothing held.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/key_decoder.h"

namespace {

constexpr auto kLastNamedKey = static_cast<std::uint8_t>(kyn::NamedKey::kF12);

void check_key(const std::string& key) {
  const bool ordinary = key.size() == 1;
  const bool extended = key.size() == 2 && key[0] == '\0';
  if (!ordinary && !extended) std::abort();
}

}  // namespace

// Each input byte pair is one event: the first byte says which kind, the
// second what: a character (ASCII, or a code point from a few ranges), a
// named key, a pause, a drop of typed-ahead keys, or a take.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kyn::KeyDecoder decoder(std::chrono::milliseconds(100));
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const std::uint8_t kind = data[i] % 8;
    const std::uint8_t value = data[i + 1];
    switch (kind) {
      case 0:
      case 1:
      case 2:
        decoder.feed_character(value);  // ESC, '[', 'O', digits and letters turn up often
        break;
      case 3:
        decoder.feed_character(0x80 + value * 37u);  // beyond ASCII, up to past the code page
        break;
      case 4:
        decoder.feed_key(static_cast<kyn::NamedKey>(value % (kLastNamedKey + 1)));
        break;
      case 5:
        decoder.quiet_for(std::chrono::milliseconds(value));
        break;
      case 6:
        decoder.drop_typed_ahead();
        break;
      default:
        while (decoder.has_key()) check_key(decoder.take_key());
        break;
    }
    if (decoder.has_key() && decoder.take_key().empty()) std::abort();
  }
  decoder.quiet_for(std::chrono::milliseconds(1000));
  if (decoder.holding()) std::abort();  // a long enough pause settles everything
  while (decoder.has_key()) check_key(decoder.take_key());
  return 0;
}
