#include "browse/letter_jump.h"

#include <algorithm>
#include <string>

#include "text/ascii_case.h"
#include "records/record_initial.h"
#include "records/record_scan.h"

namespace kyn {
namespace {

constexpr std::uint8_t kFullBlock = 219;
constexpr int kFrameTop = 20;
constexpr int kFrameBottom = 22;
constexpr int kFrameWidth = 16;
constexpr int kMessageRow = 21;
constexpr int kMessageColumn = 3;

bool jumps(std::uint8_t c) {
  return (c >= 65 && c <= 91)        // A-Z and "["
         || (c >= 132 && c <= 153);  // ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö
}

}  // namespace

std::optional<std::uint8_t> jump_letter(std::string_view key) {
  if (key.size() != 1) return std::nullopt;
  const auto c = static_cast<std::uint8_t>(to_ascii_upper(key.front()));
  if (!jumps(c)) return std::nullopt;
  return c;
}

std::int32_t find_jump_record(const RecordFile& list, std::int32_t bottom_record,
                              std::uint8_t letter) {
  auto begins_with_letter = [letter](std::string_view records) {
    return first_record_beginning_with(records, static_cast<char>(letter));
  };
  const std::int32_t record_count = list.record_count();
  RecordScan scan(list);
  // The scan starts at the bottom record itself, so a bottom row that
  // already begins with the letter keeps the page. The second pass from
  // record 1 need only reach the records before it.
  const std::int32_t found =
      scan.find_first_in_runs(bottom_record, record_count, begins_with_letter);
  if (found != 0) return found;
  return scan.find_first_in_runs(1, std::min(bottom_record - 1, record_count), begins_with_letter);
}

void draw_going_to(Console& console, std::uint8_t letter) {
  const std::string blocks(kFrameWidth, static_cast<char>(kFullBlock));
  for (int row = kFrameTop; row <= kFrameBottom; ++row) {
    console.locate(row, 1);
    console.put_text(blocks);
  }
  console.locate(kMessageRow, kMessageColumn);
  console.put_text(" Going to " + std::string(1, static_cast<char>(letter)) + " ");
}

void draw_cant_find(Console& console, std::uint8_t letter) {
  console.locate(kMessageRow, kMessageColumn);
  console.put_text(" Can't find " + std::string(1, static_cast<char>(letter)));
}

}  // namespace kyn
