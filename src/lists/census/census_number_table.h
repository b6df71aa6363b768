// A hash table of department numbers that keeps no keys. Its keys are
// parts of the departments' fields, so the field block holds them already:
// the caller hashes a key and says, given a department's number, whether
// that department answers to it; the table finds the least number that
// does. Open addressing with linear probing, never more than half full,
// nothing ever removed; five bytes a slot, the number and one byte of its
// key's hash, which spares looking at the fields of most numbers that a
// key's slots hold for other keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyn {

class CensusNumberTable {
 public:
  static constexpr std::int32_t kNone = -1;

  CensusNumberTable() { clear_with_room_for(0); }

  std::size_t size() const { return entries_; }
  bool has_room_for(std::size_t more) const { return 2 * (entries_ + more) <= tags_.size(); }

  // Empties the table and makes room for `entries` entries. The old slots
  // go before the new ones are made, so the two are never held at once.
  void clear_with_room_for(std::size_t entries);

  // The first number along the slots the key of `hash` leads to that
  // `answers(number)` holds for, or kNone. Numbers are added in ascending
  // order, and every slot before a number's own was taken when it came, so
  // no smaller number that answers lies behind the first that does.
  template <typename Answers>
  std::int32_t first(std::size_t hash, Answers&& answers) const {
    const std::uint8_t tag = tag_of(hash);
    for (std::size_t at = hash & mask_; tags_[at] != kEmpty; at = (at + 1) & mask_) {
      const auto number = static_cast<std::int32_t>(numbers_[at]);
      if (tags_[at] == tag && answers(number)) return number;
    }
    return kNone;
  }

  // Stores `number`, no less than any number stored, for the key of
  // `hash`, unless a number already there answers to the key: the first
  // department to have a key keeps it. Needs room for one more entry.
  template <typename Answers>
  void add(std::size_t hash, std::int32_t number, Answers&& answers) {
    const std::uint8_t tag = tag_of(hash);
    std::size_t at = hash & mask_;
    for (; tags_[at] != kEmpty; at = (at + 1) & mask_) {
      if (tags_[at] == tag && answers(static_cast<std::int32_t>(numbers_[at]))) return;
    }
    tags_[at] = tag;
    numbers_[at] = static_cast<std::uint32_t>(number);
    ++entries_;
  }

 private:
  static constexpr std::uint8_t kEmpty = 0;

  // The hash's top byte, which picks no slot, never kEmpty.
  static std::uint8_t tag_of(std::size_t hash) {
    const auto top = static_cast<std::uint8_t>(hash >> (8 * (sizeof hash - 1)));
    return top == kEmpty ? 1 : top;
  }

  std::vector<std::uint8_t> tags_;  // kEmpty for an empty slot
  std::vector<std::uint32_t> numbers_;
  std::size_t mask_ = 0;
  std::size_t entries_ = 0;
};

}  // namespace kyn
