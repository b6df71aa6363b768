// The title is kept scrambled: each stored byte is shifted by a draw of the
// random generator, restarted from a fixed seed, so the bytes restore the
// same title every time and the generator afterwards always runs on from
// the same point. The characters come out back to front: the first stored
// byte gives the title's last character.
#include "widgets/title_line.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace kyn {
namespace {

constexpr float kSeed = 1996.0f;
constexpr float kScale = 97.3f;
constexpr float kOffset = 31.35f;

// Worked out once from the title and the console's own generator; a change
// to that generator's sequence needs the bytes worked out anew.
constexpr std::uint8_t kStoredTitle[] = {
    54, 91, 118, 96,  90,  115, 97, 100, 99, 29, 131, 61,  78,  55,  69, 76, 91,  105, 97,
    73, 43, 101, 108, 100, 29,  4,  33,  83, 44, 64,  125, 101, 112, 23, 82, 133, 129,
};
static_assert(std::size(kStoredTitle) == kTitleLineLength);

}  // namespace

std::string restart_random_and_restore_title(Console& console) {
  console.random_restart(kSeed);
  std::string title;
  for (const std::uint8_t stored : kStoredTitle) {
    const double draw = std::floor(console.random_next() * kScale);
    const long code = std::lround(stored - draw + kOffset);
    title.insert(title.begin(), static_cast<char>(static_cast<unsigned char>(code)));
  }
  return title;
}

}  // namespace kyn
