#include "records/record_text_finder.h"

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "records/record_file.h"
#include "text/ascii_case.h"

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
static_assert(kRecordLength <= 128, "the two words of the automaton hold a record's places");

// The starts that pass the probes may be compared in full for a quarter of
// a byte for each byte passed, and this many bytes besides, before the
// automaton reads the rest of the run instead.
constexpr std::size_t kComparingAllowance = 1024;
constexpr std::size_t kComparingShare = 4;
constexpr std::size_t kGaveUp = std::numeric_limits<std::size_t>::max() - 1;

unsigned char byte_at(const char* bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

bool is_letter(unsigned b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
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

Lanes splat(unsigned char c) {
  return Lanes{} + c;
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
#else
constexpr std::size_t kRoundStarts = 1;
#endif

}  // namespace

RecordTextFinder::RecordTextFinder(std::string_view text)
    : RecordTextFinder([&text] {
        std::vector<Place> places;
        for (const char c : fold_ascii_case(text)) {
          Place place;
          place.set(static_cast<unsigned char>(c));
          place.set(static_cast<unsigned char>(to_ascii_upper(c)));
          places.push_back(place);
        }
        return places;
      }()) {}

RecordTextFinder::RecordTextFinder(std::span<const Place> places) : length_(places.size()) {
  if (length_ > kRecordLength) return;  // in no record: nothing to look for
  for (std::size_t p = 0; p < length_; ++p) {
    for (unsigned b = 0; b < 256; ++b) {
      if (!places[p][b]) continue;
      if (p < 64)
        low_[b] |= std::uint64_t{1} << p;
      else
        high_[b] |= std::uint64_t{1} << (p - 64);
    }
  }
  choose_probes();
}

bool RecordTextFinder::accepts(std::size_t place, unsigned char byte) const {
  return place < 64 ? (low_[byte] >> place & 1) != 0 : (high_[byte] >> (place - 64) & 1) != 0;
}

// The probes are the two places with the fewest terms, as far apart as
// they can be; a place that takes a blank alone is a poor probe, since the
// records are padded with blanks.
void RecordTextFinder::choose_probes() {
  if (length_ == 0) return;
  constexpr std::size_t kUnusable = std::numeric_limits<std::size_t>::max();
  Probe probes[kRecordLength];
  std::size_t rank[kRecordLength];
  for (std::size_t p = 0; p < length_; ++p) {
    Probe& probe = probes[p];
    probe.place = p;
    bool taken[256] = {};
    std::size_t terms = 0;
    bool blank_alone = accepts(p, ' ');
    for (unsigned b = 0; b < 256; ++b) {
      if (!accepts(p, static_cast<unsigned char>(b)) || taken[b]) continue;
      if (b != ' ') blank_alone = false;
      const unsigned other = b ^ 0x20;
      ProbeTerm term{0, static_cast<unsigned char>(b)};
      if (is_letter(b) && accepts(p, static_cast<unsigned char>(other))) {
        term = {0x20, static_cast<unsigned char>(b | 0x20)};
        taken[other] = true;
      }
      if (terms < kMostTerms) probe.terms[terms] = term;
      ++terms;
    }
    probe.term_count = terms;
    rank[p] = terms > kMostTerms ? kUnusable : terms + (blank_alone ? kMostTerms : 0);
  }
  std::size_t first = 0;
  for (std::size_t p = 1; p < length_; ++p)
    if (rank[p] < rank[first]) first = p;
  if (rank[first] == kUnusable) {
    probes_usable_ = false;
    return;
  }
  std::size_t last = first;
  for (std::size_t p = 0; p < length_; ++p) {
    if (p == first || rank[p] == kUnusable) continue;
    const auto distance = [first](std::size_t q) { return q > first ? q - first : first - q; };
    if (last == first || rank[p] < rank[last] ||
        (rank[p] == rank[last] && distance(p) > distance(last)))
      last = p;
  }
  if (last < first) std::swap(first, last);
  first_probe_ = probes[first];
  last_probe_ = probes[last];
}

// One pass over a run of records: the probes and the full comparing while
// they pay, and the automaton from the record where they stopped paying.
class RecordTextFinder::Pass {
 public:
  Pass(const RecordTextFinder& finder, std::string_view records)
      : finder_(finder),
        bytes_(records.data()),
        records_(records.size() / kRecordLength),
        starts_(records_ * kRecordLength >= finder.length_
                    ? records_ * kRecordLength - finder.length_ + 1
                    : 0),
        automaton_(!finder.probes_usable_) {}

  // The first record from `record` on that holds the text, or npos.
  std::size_t first_record_from(std::size_t record) {
    if (record >= records_ || finder_.length_ > kRecordLength) return npos;
    if (finder_.length_ == 0) return record;
    if (!automaton_) {
      const std::size_t start = through_probes(record * kRecordLength);
      if (start != kGaveUp) return start == npos ? npos : start / kRecordLength;
      automaton_ = true;
      record = gave_up_in_;
    }
    return through_automaton(record);
  }

 private:
  std::size_t through_probes(std::size_t from);
#if KYN_FINDER_VECTORS
  template <bool kOneTermEach>
  std::size_t through_probes_in_bulk(std::size_t from, std::size_t end);
#endif
  // The start, npos when it does not match, or kGaveUp when the comparing
  // has cost more than it may.
  std::size_t judged(std::size_t start);
  bool matches_at(std::size_t start);
  std::size_t through_automaton(std::size_t from_record) const;
  std::size_t through_wide_automaton(std::size_t from_record) const;

  const RecordTextFinder& finder_;
  const char* bytes_;
  std::size_t records_;  // whole records in the run
  std::size_t starts_;   // starts where the text fits in the run
  bool automaton_;
  std::size_t compared_ = 0;  // bytes compared in full so far
  std::size_t gave_up_in_ = 0;
};

std::size_t RecordTextFinder::Pass::through_probes(std::size_t from) {
  std::size_t bulk_end = from;
#if KYN_FINDER_VECTORS
  // A round's loads reach its last start plus the last probe's place plus
  // a lane, which stays inside the run while the round's starts do.
  if (starts_ >= from + kRoundStarts) bulk_end = starts_ - (starts_ - from) % kRoundStarts;
  const bool one_term_each =
      finder_.first_probe_.term_count == 1 && finder_.last_probe_.term_count == 1;
  const std::size_t found = one_term_each ? through_probes_in_bulk<true>(from, bulk_end)
                                          : through_probes_in_bulk<false>(from, bulk_end);
  if (found != npos) return found;
#endif
  const Probe& probe = finder_.first_probe_;
  for (std::size_t start = bulk_end; start < starts_; ++start) {
    const unsigned char byte = byte_at(bytes_, start + probe.place);
    bool passes = false;
    for (std::size_t t = 0; t < probe.term_count && !passes; ++t)
      passes = (byte | probe.terms[t].or_bits) == probe.terms[t].value;
    if (!passes) continue;
    const std::size_t judgement = judged(start);
    if (judgement != npos) return judgement;
  }
  return npos;
}

#if KYN_FINDER_VECTORS
// Lane k of vector v stands for start round + 16v + k, its probe bytes at
// that start plus each probe's place.
template <bool kOneTermEach>
std::size_t RecordTextFinder::Pass::through_probes_in_bulk(std::size_t from, std::size_t end) {
  const Probe& first = finder_.first_probe_;
  const Probe& last = finder_.last_probe_;
  const char* const at_first = bytes_ + first.place;
  const char* const at_last = bytes_ + last.place;
  const auto probe_hits = [](const Probe& probe, const char* at) -> Lanes {
    const Lanes bytes = load(at);
    Lanes hits = reinterpret_cast<Lanes>((bytes | splat(probe.terms[0].or_bits)) ==
                                         splat(probe.terms[0].value));
    if constexpr (!kOneTermEach) {
      for (std::size_t t = 1; t < probe.term_count; ++t)
        hits |= reinterpret_cast<Lanes>((bytes | splat(probe.terms[t].or_bits)) ==
                                        splat(probe.terms[t].value));
    }
    return hits;
  };
  const auto hits = [&](std::size_t start) -> Lanes {
    return probe_hits(first, at_first + start) & probe_hits(last, at_last + start);
  };
  for (std::size_t round = from; round < end; round += kRoundStarts) {
    const Lanes h0 = hits(round);
    const Lanes h1 = hits(round + kLanes);
    const Lanes h2 = hits(round + 2 * kLanes);
    const Lanes h3 = hits(round + 3 * kLanes);
    if (lane_bits(h0 | h1 | h2 | h3) == 0) continue;
    std::uint64_t candidates = std::uint64_t{lane_bits(h0)} | std::uint64_t{lane_bits(h1)} << 16 |
                               std::uint64_t{lane_bits(h2)} << 32 |
                               std::uint64_t{lane_bits(h3)} << 48;
    for (; candidates != 0; candidates &= candidates - 1) {
      const std::size_t judgement =
          judged(round + static_cast<std::size_t>(std::countr_zero(candidates)));
      if (judgement != npos) return judgement;
    }
  }
  return npos;
}
#endif

std::size_t RecordTextFinder::Pass::judged(std::size_t start) {
  if (matches_at(start)) return start;
  if (compared_ > kComparingAllowance + start / kComparingShare) {
    gave_up_in_ = start / kRecordLength;
    return kGaveUp;
  }
  return npos;
}

// The whole text inside the record the start lies in.
bool RecordTextFinder::Pass::matches_at(std::size_t start) {
  const std::size_t length = finder_.length_;
  ++compared_;
  if (start % kRecordLength + length > kRecordLength) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (!finder_.accepts(i, byte_at(bytes_, start + i))) {
      compared_ += i;
      return false;
    }
  }
  return true;
}

// Shift-and: bit p of a record's state is set after a byte where the
// text's places 0 to p match the bytes that end there; the text is held
// where its last place's bit is set. Four records at once, whose states do
// not wait for each other.
std::size_t RecordTextFinder::Pass::through_automaton(std::size_t from_record) const {
  if (finder_.length_ > 64) return through_wide_automaton(from_record);
  const std::uint64_t* const takes = finder_.low_;
  const std::uint64_t held = std::uint64_t{1} << (finder_.length_ - 1);
  std::size_t record = from_record;
  for (; record + 4 <= records_; record += 4) {
    const char* const r = bytes_ + record * kRecordLength;
    std::uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0, h0 = 0, h1 = 0, h2 = 0, h3 = 0;
    for (std::size_t i = 0; i < kRecordLength; ++i) {
      s0 = (s0 << 1 | 1) & takes[byte_at(r, i)];
      s1 = (s1 << 1 | 1) & takes[byte_at(r, kRecordLength + i)];
      s2 = (s2 << 1 | 1) & takes[byte_at(r, 2 * kRecordLength + i)];
      s3 = (s3 << 1 | 1) & takes[byte_at(r, 3 * kRecordLength + i)];
      h0 |= s0;
      h1 |= s1;
      h2 |= s2;
      h3 |= s3;
    }
    if (((h0 | h1 | h2 | h3) & held) == 0) continue;
    if (h0 & held) return record;
    if (h1 & held) return record + 1;
    if (h2 & held) return record + 2;
    return record + 3;
  }
  for (; record < records_; ++record) {
    const char* const r = bytes_ + record * kRecordLength;
    std::uint64_t state = 0;
    for (std::size_t i = 0; i < kRecordLength; ++i) {
      state = (state << 1 | 1) & takes[byte_at(r, i)];
      if (state & held) return record;
    }
  }
  return npos;
}

// A text of more than 64 places: the state in two words.
std::size_t RecordTextFinder::Pass::through_wide_automaton(std::size_t from_record) const {
  const std::uint64_t held = std::uint64_t{1} << (finder_.length_ - 65);
  for (std::size_t record = from_record; record < records_; ++record) {
    const char* const r = bytes_ + record * kRecordLength;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (std::size_t i = 0; i < kRecordLength; ++i) {
      const unsigned char byte = byte_at(r, i);
      high = (high << 1 | low >> 63) & finder_.high_[byte];
      low = (low << 1 | 1) & finder_.low_[byte];
      if (high & held) return record;
    }
  }
  return npos;
}

std::size_t RecordTextFinder::first_record(std::string_view records) const {
  return Pass(*this, records).first_record_from(0);
}

void RecordTextFinder::each_record(std::string_view records,
                                   const std::function<void(std::size_t)>& found) const {
  Pass pass(*this, records);
  for (std::size_t record = pass.first_record_from(0); record != npos;
       record = pass.first_record_from(record + 1))
    found(record);
}

}  // namespace kyn
