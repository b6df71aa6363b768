#include "lists/department_patterns.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lists/department_code.h"
#include "records/record_file.h"
#include "text/ascii_case.h"

namespace kyn {
namespace {

#if defined(__SSE2__)
// Which bytes of an 80-byte record are a given byte: bit j for byte j,
// bytes 0-63 in `low`, 64-79 in `high`. Five 16-byte comparisons look at
// the whole record, so a record without "@" is passed over in a few
// instructions.
struct RecordBits {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};

class RecordBytes {
 public:
  // Reads 80 bytes unconditionally, so callers check the length first; the loads accept any
  // alignment.
  explicit RecordBytes(const char* record) {
    for (int i = 0; i < 5; ++i)
      parts_[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + 16 * i));
  }
  bool holds(char byte) const {
    const __m128i wanted = _mm_set1_epi8(byte);
    __m128i any = _mm_cmpeq_epi8(parts_[0], wanted);
    for (int i = 1; i < 5; ++i) any = _mm_or_si128(any, _mm_cmpeq_epi8(parts_[i], wanted));
    return _mm_movemask_epi8(any) != 0;
  }
  RecordBits bits_of(char byte) const {
    const __m128i wanted = _mm_set1_epi8(byte);
    const auto part = [&](int i) {
      return static_cast<std::uint64_t>(
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(parts_[i], wanted))));
    };
    // Each part gives 16 bits, shifted to its place in the record: an "@" in byte 20 is bit 4 of
    // part 1, hence bit 20 of `low`.
    return {part(0) | part(1) << 16 | part(2) << 32 | part(3) << 48, part(4)};
  }

 private:
  __m128i parts_[5];
};

// The first "." from `from` on, or null. A code is short: the sixteen
// bytes after the "@" nearly always hold its ".".
const char* find_period(const char* from, const char* end) {
  // A 16-byte load must not pass `end`; with fewer bytes left, memchr does the whole search.
  if (end - from >= 16) {
    const auto periods = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), _mm_set1_epi8('.'))));
    if (periods != 0) return from + std::countr_zero(periods);
    from += 16;
  }
  return static_cast<const char*>(std::memchr(from, '.', static_cast<std::size_t>(end - from)));
}

// The first set bit at `from` (0-80) or after it, or -1.
int next_bit(const RecordBits& bits, int from) {
  if (from < 64) {
    // Masks off the bits below `from`; the branch keeps the shift under 64, since shifting by the
    // full width is undefined.
    const std::uint64_t low = bits.low & (~std::uint64_t{0} << from);
    if (low != 0) return std::countr_zero(low);
    from = 64;
  }
  if (from >= RecordFile::kRecordLength) return -1;
  const std::uint64_t high = bits.high & (~std::uint64_t{0} << (from - 64));
  return high != 0 ? 64 + std::countr_zero(high) : -1;
}
#endif

// The eight bytes of `word` with A-Z turned into a-z, all at once: a byte
// is a capital when it is below 0x80 and its low seven bits lie in 'A'-'Z',
// and gets the 0x20 bit then.
std::uint64_t lowered(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const std::uint64_t seven_bits = word & ~kHighBits;
  const std::uint64_t from_a = seven_bits + (0x80 - 'A') * kOnes;      // high bit: >= 'A'
  const std::uint64_t past_z = seven_bits + (0x80 - 'Z' - 1) * kOnes;  // high bit: > 'Z'
  const std::uint64_t capitals = (from_a & ~past_z) & ~word & kHighBits;
  return word | (capitals >> 2);
}

}  // namespace

bool holds_at(std::string_view record) {
#if defined(__SSE2__)
  if (record.size() == RecordFile::kRecordLength) return RecordBytes(record.data()).holds('@');
#endif
  return std::memchr(record.data(), '@', record.size()) != nullptr;
}

DepartmentPatterns::DepartmentPatterns(std::vector<std::string> codes)
    : count_(codes.size()), slots_(std::size_t{1} << kSlotBits) {
  if (codes.size() > kMaxPatterns) throw std::invalid_argument("more codes than patterns");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    std::string& code = codes[i];
    for (char& c : code) c = to_ascii_lower(c);
    if (code_fault(code) != CodeFault::kNone)
      throw std::invalid_argument("a department code may not hold \"@\" or \".\": " + code);
    if (code.size() > kLongestCode) continue;  // cannot fit in a record with its "@" and "."
    const std::uint64_t key =
        key_of(first_bytes(code.data(), code.data() + code.size()), code.size());
    const std::uint64_t hash = hash_of(key);
    const auto bit = static_cast<std::size_t>((hash >> 47) % kFilterBits);
    filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    for (auto slot = static_cast<std::size_t>(hash >> (64 - kSlotBits));;
         slot = (slot + 1) % slots_.size()) {
      Slot& s = slots_[slot];
      if (s.patterns == 0) {
        s.key = key;
        s.code = std::move(code);
      } else if (s.key != key || s.code != code) {
        continue;
      }
      s.patterns |= std::uint64_t{1} << i;
      break;
    }
  }
}

// The eight bytes from `bytes` on, the first in the lowest place; zeros for
// those at or past `end`.
std::uint64_t DepartmentPatterns::first_bytes(const char* bytes, const char* end) {
  std::uint64_t value = 0;
  if (end - bytes >= 8) {
    std::memcpy(&value, bytes, 8);
  } else {
    char padded[8] = {};
    std::memcpy(padded, bytes, static_cast<std::size_t>(end - bytes));
    std::memcpy(&value, padded, 8);
  }
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return lowered(value);
}

std::uint64_t DepartmentPatterns::key_of(std::uint64_t first_bytes, std::size_t length) {
  const std::size_t kept = std::min(length, kKeyBytes);
  // At most seven bytes are kept, leaving the top byte for the length: "bio" gives
  // 0x03000000006F6962.
  const std::uint64_t mask = (std::uint64_t{1} << (8 * kept)) - 1;
  return (first_bytes & mask) | static_cast<std::uint64_t>(length) << 56;
}

// Bits 56-63 choose the slot, bits 47-55 the filter bit.
std::uint64_t DepartmentPatterns::hash_of(std::uint64_t key) {
  return key * 0x9E3779B97F4A7C15ULL;
}

inline std::uint64_t DepartmentPatterns::patterns_at(const char* code, std::size_t length,
                                                     const char* end) const {
  const std::uint64_t key = key_of(first_bytes(code, end), length);
  const std::uint64_t hash = hash_of(key);
  const auto bit = static_cast<std::size_t>((hash >> 47) % kFilterBits);
  if (((filter_[bit / 64] >> (bit % 64)) & 1) == 0) return 0;
  for (auto slot = static_cast<std::size_t>(hash >> (64 - kSlotBits));;
       slot = (slot + 1) % slots_.size()) {
    const Slot& s = slots_[slot];
    if (s.patterns == 0) return 0;
    if (s.key == key &&
        (length <= kKeyBytes ||
         equal_ignoring_ascii_case({code + kKeyBytes, length - kKeyBytes},
                                   std::string_view(s.code).substr(kKeyBytes))))
      return s.patterns;
  }
}

std::uint64_t DepartmentPatterns::occurring_in(std::string_view text) const {
  std::uint64_t found = 0;
  const char* const end = text.data() + text.size();
#if defined(__SSE2__)
  if (text.size() == RecordFile::kRecordLength) {
    const RecordBits at = RecordBytes(text.data()).bits_of('@');
    // An "@" in byte 79 puts `code` at `end`; find_period then searches an empty range and returns
    // null.
    for (int p = next_bit(at, 0); p >= 0; p = next_bit(at, p + 1)) {
      const char* const code = text.data() + p + 1;
      const char* const dot = find_period(code, end);
      if (dot == nullptr) break;  // no "." after this "@", so none after a later one
      found |= patterns_at(code, static_cast<std::size_t>(dot - code), end);
    }
    return found;
  }
#endif
  const char* at = text.data();
  while ((at = static_cast<const char*>(std::memchr(at, '@', end - at))) != nullptr) {
    const char* const code = at + 1;
    const char* const dot = static_cast<const char*>(std::memchr(code, '.', end - code));
    if (dot == nullptr) break;
    found |= patterns_at(code, static_cast<std::size_t>(dot - code), end);
    // Resumes just after the "@", not after the ".": in "a@x@bio." the first lookup is "x@bio",
    // and only the second finds "bio".
    at = code;
  }
  return found;
}

}  // namespace kyn
