/*
 * Empties the table and sizes it so that probing always meets an empty slot.
 */
#include "lists/census/census_number_table.h"

namespace kyn {

void CensusNumberTable::clear_with_room_for(std::size_t entries) {
  // Doubling keeps a power of two, as mask_ needs: 9 entries ask for 18 slots and get 32.
  std::size_t slots = 16;
  while (slots < 2 * entries) slots *= 2;
  tags_ = std::vector<std::uint8_t>();
  numbers_ = std::vector<std::uint32_t>();
  tags_.resize(slots, kEmpty);
  numbers_.resize(slots);
  mask_ = slots - 1;
  entries_ = 0;
}

}  // namespace kyn
