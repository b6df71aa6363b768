// The browser's letter jump: a typed letter brings the first record that
// begins with it to the bottom row (row 23), while a frame of full blocks on
// rows 20-22, columns 1-16, says where it is going.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "records/record_file.h"

namespace kyn {

// The character a one-character key jumps to: a-z turned into A-Z. Keys
// outside A-Z and "[" (65-91) and the national letters 132-153 do not jump.
std::optional<std::uint8_t> jump_letter(std::string_view key);

// The first record beginning with exactly `letter`, from `bottom_record`
// itself to the end of the list, then once from record 1; 0 when none.
std::int32_t find_jump_record(const RecordFile& list, std::int32_t bottom_record,
                              std::uint8_t letter);

// The block frame with " Going to " and the letter, in the colours in force.
void draw_going_to(Console& console, std::uint8_t letter);
// " Can't find " and the letter inside the frame; it stays until a redraw.
void draw_cant_find(Console& console, std::uint8_t letter);

}  // namespace kyn
