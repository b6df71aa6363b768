// The double-line frame and its divider in code page 437 line characters.
#include "widgets/double_frame.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace kyn {
namespace {

constexpr std::uint8_t kTopLeft = 201;
constexpr std::uint8_t kTopRight = 187;
constexpr std::uint8_t kBottomLeft = 200;
constexpr std::uint8_t kBottomRight = 188;
constexpr std::uint8_t kSide = 186;
constexpr std::uint8_t kLine = 205;
constexpr std::uint8_t kJoinLeft = 204;
constexpr std::uint8_t kJoinRight = 185;

// A corner or join followed by the double line up to the next corner.
std::string run_from(std::uint8_t first, int width) {
  std::string run(1, static_cast<char>(first));
  run.append(static_cast<std::size_t>(std::max(width - 1, 0)), static_cast<char>(kLine));
  return run;
}

}  // namespace

// Each piece is written without a line end, so the corner at row 25,
// column 80 does not scroll the screen.
void draw_double_frame(Console& console, int top, int left, int width, int height) {
  const int right = left + width;
  const int bottom = top + height;
  console.locate(top, left);
  console.put_text(run_from(kTopLeft, width));
  console.locate(top, right);
  console.put_char(kTopRight);
  for (int row = top + 1; row < bottom; ++row) {
    console.locate(row, right);
    console.put_char(kSide);
  }
  console.locate(bottom, right);
  console.put_char(kBottomRight);
  console.locate(bottom, left);
  console.put_text(run_from(kBottomLeft, width));
  for (int row = top + 1; row < bottom; ++row) {
    console.locate(row, left);
    console.put_char(kSide);
  }
}

void draw_frame_divider(Console& console, int row, int left, int width) {
  console.locate(row, left);
  console.put_text(run_from(kJoinLeft, width));
  console.locate(row, left + width);
  console.put_char(kJoinRight);
}

}  // namespace kyn
