// Looks for a text in a run of 80-byte records the way the browser's search
// compares: only A-Z are folded to a-z, every other byte (national letters
// included) must match exactly, and a match must lie inside one record.
// The run is scanned many bytes at a time, so a pass over a whole list
// costs about as much as reading it from memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kyn {

class RecordTextFinder {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  // `text` may hold capitals; it is folded here.
  explicit RecordTextFinder(std::string_view text);

  // The index (from 0) of the first of the whole records in `records` that
  // holds the text, or npos. A text longer than a record is in none; an
  // empty text is in every record.
  std::size_t first_record(std::string_view records) const;

 private:
  // The first start in [from, end) where the text lies inside one record,
  // or npos. Only starts whose two probe bytes match are looked at closely:
  // in bulk many starts are tested at once; `end` must then leave room for
  // the vector loads.
  std::size_t first_match_in_bulk(const char* bytes, std::size_t end) const;
  std::size_t first_match_one_by_one(const char* bytes, std::size_t from, std::size_t end) const;
  bool matches_at(const char* bytes, std::size_t start) const;

  std::string text_;       // folded
  std::string case_bits_;  // 0x20 where text_ holds a-z: OR-ed into a byte, it folds A-Z only
  // The text's first and last byte that is not a blank: the records are
  // padded with blanks, so a blank would let nearly every start through.
  std::size_t probe_first_ = 0;
  std::size_t probe_last_ = 0;
};

}  // namespace kyn
