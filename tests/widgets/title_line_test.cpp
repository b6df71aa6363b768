// The title line: restored from its scrambled bytes with the console's own
// generator, and leaving that generator at the same point every time.
#include "widgets/title_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/still_clock.h"
#include "support/headless_terminal.h"

namespace kyn {
namespace {

const std::string kTitle = "KYN-LIST  -  KYN EMPLOYEE E-MAIL LIST";

class TitleLineTest : public ::testing::Test {
 protected:
  // Draws the next `count` numbers and so moves the generator on. Equal runs of draws are how the
  // tests tell that it stands at the same point.
  std::vector<double> next_draws(int count) {
    std::vector<double> draws;
    for (int i = 0; i < count; ++i) draws.push_back(console_.random_next());
    return draws;
  }

  StillClock clock_;
  testing::HeadlessTerminal terminal_{clock_};
  Console console_{terminal_, clock_};
};

TEST_F(TitleLineTest, restores_the_37_character_title) {
  const std::string title = restart_random_and_restore_title(console_);
  // Ties the constant to the real length, which the comparison with kTitle alone would not do.
  EXPECT_EQ(title.size(), static_cast<std::size_t>(kTitleLineLength));
  EXPECT_EQ(title, kTitle);
}

TEST_F(TitleLineTest, restores_the_same_way_whatever_the_generator_did_before) {
  // The title and the 16 draws after it are the measure for every case below.
  const std::string reference_title = restart_random_and_restore_title(console_);
  const std::vector<double> reference_draws = next_draws(16);

  // The cases share one console, so even the first starts 16 draws past the point where the title
  // was restored.
  const struct {
    const char* name;
    std::function<void(Console&)> before;
  } cases[] = {
      {"at once, after the draws that followed the first", [](Console&) {}},
      {"after many draws",
       [](Console& console) {
         for (int i = 0; i < 1000; ++i) console.random_next();
       }},
      {"after a restart from another seed", [](Console& console) { console.random_restart(7.5); }},
      {"after a restart from zero", [](Console& console) { console.random_restart(0.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before(console_);
    EXPECT_EQ(restart_random_and_restore_title(console_), reference_title);
    // Exact comparison of doubles is right here, since the same steps from the same state give the
    // same bits.
    EXPECT_EQ(next_draws(16), reference_draws);
  }
}

}  // namespace
}  // namespace kyn
