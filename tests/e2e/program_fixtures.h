// The program under test and the files it works on: where the built
// program and the sample list are, the program run as a command, the main
// menu it comes up in, and text lists made to measure with the records
// they turn into.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/piped_run.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"

namespace kyn::e2e {

inline std::filesystem::path kyn_list_program() {
  return KYN_LIST_BINARY;
}
inline std::filesystem::path sample_list_path() {
  return std::filesystem::path(KYN_SOURCE_DIR) / "examples" / "E-MAIL.KYN";
}

// kyn-list run in `dir` as a command with `arguments`: no terminal, no
// input, bounded by kDefaultTimeout.
PipedRun run_kyn_list(const std::filesystem::path& dir, const std::vector<std::string>& arguments);

// `dir` holding the sample list as E-MAIL.KYN, converted into KYN-LIST.RND.
void with_sample_list(const ScratchDir& dir);

// A fresh directory holding the sample list as E-MAIL.KYN, and the records
// it turns into.
class WithSampleList : public ::testing::Test {
 protected:
  void SetUp() override;

  ScratchDir dir_;
  std::vector<std::string> records_;
};

// The title on row 2 of the main menu, from column 10; the menu is up once
// it, the last entry (row 18) and the bottom of the frame are drawn.
inline constexpr std::string_view kMenuTitle =
    "E-mail list of ALL employees at KYN (Dremla, Varnok, etc.)";
bool wait_for_main_menu(PtySession& session, std::chrono::milliseconds timeout = kDefaultTimeout);

// A text list of `lines` address lines ending in CR LF; line n reads
// "Employee n ..." with n in three digits.
std::string generated_list(int lines);
// The 80-byte records a text list turns into: one per line, cut or filled
// with blanks, up to a Ctrl-Z.
std::vector<std::string> list_records(std::string_view text);
// The list file a text list turns into: its records one after the other.
std::string list_file_of(std::string_view text);
// The browser's record counter on row 24 for `record`: " 23 ".
std::string counter_text(int record);

}  // namespace kyn::e2e
