// Looks for a text in a run of 80-byte records; a match must lie inside
// one record. Each place of the text stands for a set of bytes: the
// browser's search folds only A-Z to a-z and takes every other byte
// (national letters included) exactly; the query of mail programs lets a
// plain a or o stand for the national letters written with it too.
//
// Two probe bytes of the text are held against many starts at once, so a
// pass over a whole list costs about as much as reading it from memory, and
// only the starts whose probes match are compared in full. Where a text and
// a list make that comparing too much (a text whose probes every record
// holds), the rest of the run is read once, a byte at a time, by the
// bit-parallel shift-and automaton of the text's places: every record costs
// the same, whatever the text, so a pass is linear in the list.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kyn {

class RecordTextFinder {
 public:
  static constexpr std::size_t npos = std::string_view::npos;
  // The bytes that match one place of a text.
  using Place = std::bitset<256>;

  // `text` as the browser's search compares it: A-Z and a-z alike, every
  // other byte itself alone. It may hold capitals.
  explicit RecordTextFinder(std::string_view text);
  // A text of these places, each matching the bytes it holds.
  explicit RecordTextFinder(std::span<const Place> places);

  // The index (from 0) of the first of the whole records in `records` that
  // holds the text, or npos. A text longer than a record is in none; an
  // empty text is in every record.
  std::size_t first_record(std::string_view records) const;

  // found(index) for each whole record of `records` that holds the text,
  // in order.
  void each_record(std::string_view records, const std::function<void(std::size_t)>& found) const;

 private:
  // A probe byte matches a term where (byte | or_bits) == value: one term
  // takes both cases of a letter, a place of other bytes needs one a byte.
  struct ProbeTerm {
    unsigned char or_bits = 0;
    unsigned char value = 0;
  };
  static constexpr std::size_t kMostTerms = 6;
  struct Probe {
    std::size_t place = 0;
    ProbeTerm terms[kMostTerms];
    std::size_t term_count = 0;
  };
  class Pass;

  void choose_probes();
  bool accepts(std::size_t place, unsigned char byte) const;

  std::size_t length_ = 0;
  // Bit p of low_[b] (high_[b] for places 64 and on): place p takes byte b.
  std::uint64_t low_[256] = {};
  std::uint64_t high_[256] = {};
  // No pair of probes is worth testing (a place of many bytes each): the
  // automaton reads every run.
  bool probes_usable_ = true;
  Probe first_probe_;
  Probe last_probe_;
};

}  // namespace kyn
