// The census's lookup of a department code among the departments counted
// so far. A code finds the first department, in the order they were added,
// whose department field begins with the code and one blank. Codes may hold
// blanks and dashes, so "qrt" finds a department "qrt x - ..." added before
// "qrt - ...", and "a - b" finds "a - b c - ...": the index answers those
// exactly as a scan of the fields from the first would, in two hash
// lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kyn {

class CensusIndex {
 public:
  static constexpr std::int32_t kNone = -1;

  // The number (from 0) of the first added department whose field begins
  // with `code` + " ", or kNone.
  std::int32_t find(std::string_view code) const;

  // Adds department `number` with its department `field`; a code that an
  // earlier department answers to stays with that one.
  void add(std::string_view field, std::int32_t number);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using FirstNumbers = std::unordered_map<std::string, std::int32_t, Hash, std::equal_to<>>;

  // A code answers to a field when it is the field's part before one of its
  // blanks. The blanks inside the text are kept one key each; the blanks
  // that fill the field up after its text are kept as the one key of the
  // text, since every code made of that text and fewer blanks than the
  // filling answers to them. This keeps a handful of keys a department
  // instead of one for every filling blank.
  FirstNumbers before_inner_blank_;
  FirstNumbers before_filling_;
};

}  // namespace kyn
