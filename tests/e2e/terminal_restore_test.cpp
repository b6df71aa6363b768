// However the program ends, the terminal is left as it was found: its
// modes, the normal screen, the cursor shown. Kill signals and Ctrl-C end
// the program like any terminal program; none of them leaves a raw terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"

namespace kyn::e2e {
namespace {

// Where the program stands when it is told to end.
enum class Place { kMainMenu, kBrowser, kMissingListPrompt };

bool bring_to(PtySession& session, Place place) {
  switch (place) {
    case Place::kMainMenu:
      return wait_for_main_menu(session);
    case Place::kBrowser:
      if (!wait_for_main_menu(session)) return false;
      session.type("1");
      return session.wait_for_text(24, 1, " 23 ");
    case Place::kMissingListPrompt:
      return session.wait_for_text_anywhere("HIT ENTER WHEN READY? ");
  }
  return false;
}

TEST(EndToEndTerminalRestore, ending_by_signal_or_ctrl_c_restores_the_terminal) {
  struct Case {
    const char* name;
    Place place;
    std::function<void(PtySession&)> end;
    int ending_signal;  // the parent sees the program end by it, as with any program
  };
  const auto signal_of = [](int signal_number) {
    return [signal_number](PtySession& session) { session.send_signal(signal_number); };
  };
  const std::vector<Case> cases = {
      {"SIGTERM in the menu", Place::kMainMenu, signal_of(SIGTERM), SIGTERM},
      {"SIGINT in the menu", Place::kMainMenu, signal_of(SIGINT), SIGINT},
      {"SIGHUP in the menu", Place::kMainMenu, signal_of(SIGHUP), SIGHUP},
      {"SIGQUIT in the menu", Place::kMainMenu, signal_of(SIGQUIT), SIGQUIT},
      {"Ctrl-C typed in the menu", Place::kMainMenu,
       [](PtySession& session) { session.type(keys::kCtrlC); }, SIGINT},
      {"SIGTERM in the browser", Place::kBrowser, signal_of(SIGTERM), SIGTERM},
      {"SIGTERM at the missing-list prompt", Place::kMissingListPrompt, signal_of(SIGTERM),
       SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.place != Place::kMissingListPrompt)
      dir.write("KYN-LIST.RND", list_file_of(generated_list(70)));
    PtySession session(kyn_list_program(), dir.path());
    ASSERT_TRUE(bring_to(session, c.place)) << session.screen_dump();
    c.end(session);
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{-1, c.ending_signal})) << session.screen_dump();
    EXPECT_TRUE(terminal_given_back(session));
    const auto sanitizer_report = session.raw_output().find("Sanitizer");
    EXPECT_EQ(sanitizer_report, std::string::npos)
        << session.raw_output().substr(std::min(sanitizer_report, session.raw_output().size()));
  }
}

}  // namespace
}  // namespace kyn::e2e
