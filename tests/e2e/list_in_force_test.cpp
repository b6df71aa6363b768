// A list of the user's own beside the settings' list directory: a working
// directory (or -C DIR) that holds E-MAIL.KYN or KYN-LIST.RND is the list's
// directory; the directory the settings name is read only from one that
// holds neither, and what is read from there says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/scratch_dir.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

// An entry of the user's list that the keeper's does not hold.
constexpr std::string_view kOwnEntry =
    "Zetterqvist Zebulon, Hjortronl\x84ra\r\n   zebulon.zetterqvist@qrt.kyn.example\r\n";

// Each test gets four separate directories: `keeper_` holds both list files, `config_` the
// settings that name `keeper_` as the list directory, and `mine_` and `elsewhere_` start empty,
// for the test to fill or leave so.
class EndToEndListInForce : public ::testing::Test {
 protected:
  void SetUp() override {
    keeper_.write("E-MAIL.KYN", sample_);
    // Made from the same bytes as the text list, so the keeper's two files agree whichever one a
    // command reads.
    keeper_.write("KYN-LIST.RND", list_file_of(sample_));
    fs::create_directory(config_ / "kyn-list");
    config_.write("kyn-list/kyn-list.toml",
                  "[list]\ndirectory = \"" + keeper_.path().string() + "\"\n");
  }

  // env takes the leading NAME=value words as settings and the first word without "=" as the
  // program, so XDG_CONFIG_HOME has to stand before the program's path, and the arguments after
  // it.
  PipedRun run_in(const fs::path& dir, const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {"XDG_CONFIG_HOME=" + config_.path().string(),
                                        kyn_list_program().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_without_terminal("/usr/bin/env", dir, {}, kDefaultTimeout, command);
  }

  // Both files as one string, taken before and after the commands to show that neither changed.
  std::string keepers_files() const {
    return keeper_.read("E-MAIL.KYN") + "|" + keeper_.read("KYN-LIST.RND");
  }

  const std::string sample_ = kyn::testing::read_file(sample_list_path());
  // Members are initialised in the order they are declared, so `sample_` has to stay above this
  // one.
  const std::string own_ = sample_ + std::string(kOwnEntry);
  ScratchDir keeper_;
  ScratchDir config_;
  ScratchDir mine_;
  ScratchDir elsewhere_;
};

TEST_F(EndToEndListInForce, a_working_directory_with_a_list_is_the_lists_directory) {
  const std::string before = keepers_files();
  mine_.write("e-mail.kyn", own_);  // names matched as every name is

  // Has to run first: it makes the KYN-LIST.RND that the second round below reads once the text
  // list is gone.
  const PipedRun convert = run_in(mine_.path(), {"--convert"});
  EXPECT_EQ(convert.status, (ExitStatus{0, 0})) << convert.stderr_bytes;
  EXPECT_EQ(convert.stdout_bytes,
            std::to_string(list_records(own_).size()) + " records in KYN-LIST.RND\n");
  EXPECT_EQ(mine_.read("KYN-LIST.RND"), list_file_of(own_));

  // The entry holds the code page 437 byte 0x84, and the answer is expected to print it as UTF-8.
  const std::string zebulon =
      "1 entry holds zebulon\nzebulon.zetterqvist@qrt.kyn.example\tZetterqvist "
      "Zebulon\tHjortronl\u00e4ra\n";
  // The round with both files comes first, since the other removes the text list.
  for (const bool text_list_too : {true, false}) {
    SCOPED_TRACE(text_list_too ? "E-MAIL.KYN and KYN-LIST.RND" : "KYN-LIST.RND alone");
    if (!text_list_too) fs::remove(mine_ / "e-mail.kyn");
    EXPECT_EQ(run_in(mine_.path(), {"--query", "zebulon"}).stdout_bytes, zebulon);
    EXPECT_EQ(
        run_in(elsewhere_.path(), {"-C", mine_.path().string(), "--query", "zebulon"}).stdout_bytes,
        zebulon);
    const PipedRun extraction = run_in(mine_.path(), {"--extract", "qrt"});
    EXPECT_EQ(extraction.stdout_bytes.find(" in the list of"), std::string::npos)
        << extraction.stdout_bytes;
  }
  // Put back after the loop removed it, now in capitals, because a finding starts with the file's
  // name as it is spelled on disk.
  mine_.write("E-MAIL.KYN", own_);
  const PipedRun check = run_in(mine_.path(), {"--check"});
  EXPECT_TRUE(check.stdout_bytes.empty() || check.stdout_bytes.starts_with("E-MAIL.KYN:"))
      << "the user's own list checked: " << check.stdout_bytes.substr(0, 200);
  const PipedRun help = run_in(mine_.path(), {"--help"});
  EXPECT_NE(help.stdout_bytes.find("here in the working directory.\n"), std::string::npos)
      << help.stdout_bytes;
  EXPECT_EQ(keepers_files(), before) << "the keeper's list untouched";
}

TEST_F(EndToEndListInForce, elsewhere_the_settings_list_is_read_and_named) {
  // The leading blank lets this follow a count directly; the query puts it in parentheses and
  // drops the blank with substr(1).
  const std::string named = " in the list of " + keeper_.path().string();
  const PipedRun extraction = run_in(elsewhere_.path(), {"--extract", "qrt"});
  EXPECT_EQ(extraction.status, (ExitStatus{0, 0})) << extraction.stderr_bytes;
  EXPECT_TRUE(extraction.stdout_bytes.ends_with(" hits" + named + "\n")) << extraction.stdout_bytes;
  EXPECT_EQ(run_in(elsewhere_.path(), {"--census"}).stdout_bytes,
            "88 departments, 300 employees" + named + "\n");
  const PipedRun query = run_in(elsewhere_.path(), {"--query", "zebulon"});
  // Only the user's own entry holds this name, so status 1 shows that the keeper's list was
  // searched.
  EXPECT_EQ(query.status, (ExitStatus{1, 0}));
  EXPECT_EQ(query.stdout_bytes, "No entry holds zebulon (" + named.substr(1) + ")\n");
  const PipedRun help = run_in(elsewhere_.path(), {"--help"});
  EXPECT_NE(help.stdout_bytes.find("here in " + keeper_.path().string() + ".\n"), std::string::npos)
      << help.stdout_bytes;
}

}  // namespace
}  // namespace kyn::e2e
