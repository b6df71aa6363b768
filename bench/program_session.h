// The real program, started in an 80 x 25 pseudo-terminal in a list's
// directory and driven key by key through its screens as a user drives
// it. Each timed step writes its key and waits until the screen shows the
// answer: the seconds are what the user waits; nothing of the work is done
// here.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "screen_wait.h"

namespace kyn::bench {

// From exec to the conversion's "done" line, with no KYN-LIST.RND in `dir`
// (it is deleted first); the program is ended after it.
Seconds conversion_round(const std::filesystem::path& program, const std::filesystem::path& dir);

// From exec to the complete main menu, on the list file in `dir`.
Seconds startup_round(const std::filesystem::path& program, const std::filesystem::path& dir);

class ProgramSession {
 public:
  // Starts the program and waits for its main menu.
  ProgramSession(const std::filesystem::path& program, const std::filesystem::path& dir);

  e2e::PtySession& terminal() { return *session_; }
  int pid() const { return session_->pid(); }

  // --- from the main menu, back to it --------------------------------------
  // From "3" to the census view's status rows, a new count each time (the
  // earlier census file is deleted first, so nothing asks about keeping it).
  Seconds census_to_view();
  // From the census view through its report back to the menu; the census
  // file is then deleted for the next count.
  void leave_census();
  // The extraction of `codes`: from the Enter that starts the scan (the
  // last code's, or the "y" that takes an unknown code) to the result view,
  // whose files are then written. Back to the menu afterwards.
  Seconds extraction_to_view(const std::vector<std::string>& codes);

  // --- the browser ------------------------------------------------------------
  void enter_browser();
  // From the first page, F2 and `text`: from its Enter to the page whose
  // bottom row is record `found_at`, or to the failure line when 0. Back
  // on the first page afterwards.
  Seconds search_from_first_page(const std::string& text, int found_at);
  // The browser's record counter shows `record`.
  bool counter_shows(int record) const;
  // Sets the search text (F2, `text`, Enter) and waits for record `found_at`.
  void search_once(const std::string& text, int found_at);

 private:
  void open_search_box(const std::string& text);
  void back_to_first_page();
  bool view_with_key_bar(std::string_view row_24_text, int column) const;
  int rows_holding(std::string_view text) const;

  std::filesystem::path dir_;
  std::unique_ptr<e2e::PtySession> session_;
};

}  // namespace kyn::bench
