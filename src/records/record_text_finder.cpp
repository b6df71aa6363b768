#include "records/record_text_finder.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "text/ascii_case.h"
#include "records/record_file.h"

// GCC and Clang vector types compile to SSE2 on plain x86-64 and to the
// vector unit of other processors; other compilers take one start at a
// time. The lane-to-bit gathering below assumes little-endian lanes.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__BYTE_ORDER__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KYN_FINDER_VECTORS 1
#else
#define KYN_FINDER_VECTORS 0
#endif

#if KYN_FINDER_VECTORS && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kyn {
namespace {

constexpr std::size_t kRecordLength = RecordFile::kRecordLength;

unsigned char byte_at(const char* bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

#if KYN_FINDER_VECTORS
using Lanes = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes);
// Four vectors a round: the loads of one round overlap the tests of the
// last, and one branch covers 64 starts.
constexpr std::size_t kRoundStarts = 4 * kLanes;

Lanes load(const char* bytes) {
  Lanes lanes;
  std::memcpy(&lanes, bytes, sizeof lanes);  // any alignment
  return lanes;
}

Lanes splat(char c) {
  return Lanes{} + static_cast<unsigned char>(c);
}

// Bit i set where lane i of `hits` (all ones or all zeros) is set.
std::uint32_t lane_bits(Lanes hits) {
#if defined(__SSE2__)
  return static_cast<std::uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(hits)));
#else
  // Each lane's top bit, gathered into the top byte by one multiplication.
  constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kGather = 0x0002040810204081ULL;
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, &hits, sizeof low);
  std::memcpy(&high, reinterpret_cast<const char*>(&hits) + sizeof low, sizeof high);
  return static_cast<std::uint32_t>(((low & kTopBits) * kGather) >> 56 |
                                    (((high & kTopBits) * kGather) >> 56) << 8);
#endif
}
#endif

}  // namespace

RecordTextFinder::RecordTextFinder(std::string_view text) : text_(fold_ascii_case(text)) {
  case_bits_.resize(text_.size());
  for (std::size_t i = 0; i < text_.size(); ++i)
    case_bits_[i] = (text_[i] >= 'a' && text_[i] <= 'z') ? 0x20 : 0;
  const std::size_t first = text_.find_first_not_of(' ');
  if (first != std::string::npos) {
    probe_first_ = first;
    probe_last_ = text_.find_last_not_of(' ');
  } else if (!text_.empty()) {
    probe_last_ = text_.size() - 1;
  }
}

std::size_t RecordTextFinder::first_record(std::string_view records) const {
  const std::size_t length = text_.size();
  if (length > kRecordLength) return npos;
  if (length == 0) return records.size() >= kRecordLength ? 0 : npos;
  const std::size_t usable = records.size() - records.size() % kRecordLength;
  if (usable < length) return npos;
  const std::size_t starts = usable - length + 1;
#if KYN_FINDER_VECTORS
  const std::size_t bulk_end = starts - starts % kRoundStarts;
#else
  const std::size_t bulk_end = 0;
#endif
  std::size_t found = first_match_in_bulk(records.data(), bulk_end);
  if (found == npos) found = first_match_one_by_one(records.data(), bulk_end, starts);
  return found == npos ? npos : found / kRecordLength;
}

#if KYN_FINDER_VECTORS
// A round looks at 64 starts: lane k of vector v stands for start
// round + 16v + k, and its two probe bytes lie at that start plus each
// probe's offset. The last round's loads reach byte bulk_end - 1 +
// probe_last_, which is inside the records since bulk_end does not pass
// the last start.
std::size_t RecordTextFinder::first_match_in_bulk(const char* bytes, std::size_t end) const {
  const Lanes first = splat(text_[probe_first_]);
  const Lanes first_bits = splat(case_bits_[probe_first_]);
  const Lanes last = splat(text_[probe_last_]);
  const Lanes last_bits = splat(case_bits_[probe_last_]);
  const char* const at_first = bytes + probe_first_;
  const char* const at_last = bytes + probe_last_;
  auto hits = [&](std::size_t start) -> Lanes {
    return reinterpret_cast<Lanes>((load(at_first + start) | first_bits) == first) &
           reinterpret_cast<Lanes>((load(at_last + start) | last_bits) == last);
  };
  for (std::size_t round = 0; round < end; round += kRoundStarts) {
    const Lanes h0 = hits(round);
    const Lanes h1 = hits(round + kLanes);
    const Lanes h2 = hits(round + 2 * kLanes);
    const Lanes h3 = hits(round + 3 * kLanes);
    if (lane_bits(h0 | h1 | h2 | h3) == 0) continue;
    std::uint64_t candidates = std::uint64_t{lane_bits(h0)} | std::uint64_t{lane_bits(h1)} << 16 |
                               std::uint64_t{lane_bits(h2)} << 32 |
                               std::uint64_t{lane_bits(h3)} << 48;
    for (; candidates != 0; candidates &= candidates - 1) {
      const std::size_t start = round + static_cast<std::size_t>(std::countr_zero(candidates));
      if (matches_at(bytes, start)) return start;
    }
  }
  return npos;
}
#else
std::size_t RecordTextFinder::first_match_in_bulk(const char*, std::size_t) const {
  return npos;
}
#endif

std::size_t RecordTextFinder::first_match_one_by_one(const char* bytes, std::size_t from,
                                                     std::size_t end) const {
  const auto first = static_cast<unsigned char>(text_[probe_first_]);
  const auto first_bits = static_cast<unsigned char>(case_bits_[probe_first_]);
  for (std::size_t start = from; start < end; ++start) {
    if ((byte_at(bytes, start + probe_first_) | first_bits) == first && matches_at(bytes, start))
      return start;
  }
  return npos;
}

// The whole text, folded, inside the record the start lies in.
bool RecordTextFinder::matches_at(const char* bytes, std::size_t start) const {
  if (start % kRecordLength + text_.size() > kRecordLength) return false;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const unsigned char folded =
        byte_at(bytes, start + i) | static_cast<unsigned char>(case_bits_[i]);
    if (folded != static_cast<unsigned char>(text_[i])) return false;
  }
  return true;
}

}  // namespace kyn
