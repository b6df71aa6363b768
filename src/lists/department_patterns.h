// The patterns "@" + code + "." of an extraction's codes, and the test of
// a record against all of them at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kyn {

// The patterns "@" + code + "." of the chosen codes, in the order the codes
// were given. Every pattern begins with "@" and, as no code holds ".", ends
// at the first "." after its "@": a text holds pattern i exactly when, at
// one of its "@", the bytes up to the next "." are code i. So a record is
// looked at only where it holds "@", and each such place is one lookup
// among the codes, however many there are. The code part of an address is
// compared without regard to the case of A-Z, as mail domains are and as
// the census counts them ("@EKO." is a hit for eko); every other byte,
// national letters too, is compared exactly.
class DepartmentPatterns {
 public:
  static constexpr std::size_t kMaxPatterns = 64;

  // Codes hold neither "@" nor "." (see code_fault); an empty code gives
  // the pattern "@.", and A-Z in a code is taken as a-z. Throws std::invalid_argument otherwise, or
  // for more than kMaxPatterns codes.
  explicit DepartmentPatterns(std::vector<std::string> codes);

  std::size_t size() const { return count_; }
  // Bit i is set when pattern i (from 0) occurs anywhere in `text`; a code
  // given twice sets both its bits.
  std::uint64_t occurring_in(std::string_view text) const;

 private:
  static constexpr std::size_t kLongestCode = 78;  // "@", the code and "." in 80 bytes
  static constexpr std::size_t kKeyBytes = 7;
  static constexpr int kSlotBits = 8;  // 256 slots for at most 64 codes

  // A code's length and its first (up to) seven bytes, A-Z lowered, in one
  // number; only a code longer than seven bytes needs the rest of its
  // bytes compared.
  static std::uint64_t first_bytes(const char* bytes, const char* end);
  static std::uint64_t key_of(std::uint64_t first_bytes, std::size_t length);
  static std::uint64_t hash_of(std::uint64_t key);
  // The patterns whose code is the `length` bytes at `code`.
  std::uint64_t patterns_at(const char* code, std::size_t length, const char* end) const;

  // One slot per distinct code, found by its key: the patterns that have
  // this code (two, for a code given twice), and the code itself.
  struct Slot {
    std::uint64_t key = 0;
    std::uint64_t patterns = 0;  // 0: an empty slot
    std::string code;
  };

  static constexpr int kFilterBits = 512;

  std::size_t count_ = 0;
  std::vector<Slot> slots_;
  // One bit for each key, by another part of its hash: most texts between
  // "@" and "." are the codes of other departments, and one look at these
  // 64 bytes, which stay in the fastest cache, turns nearly all of them away.
  std::array<std::uint64_t, kFilterBits / 64> filter_{};
};

// Whether a record holds "@" at all: most records of a list, the name
// lines, do not, and are passed over with this test.
bool holds_at(std::string_view record);

}  // namespace kyn
