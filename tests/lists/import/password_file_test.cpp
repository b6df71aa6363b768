// The bind's password comes only from a file no one else may read, and no
// message shows it.
#include "lists/import/password_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "lists/import/source_record.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

// Gives read_password_file a file of each mode and content in turn, then a link, a directory and a
// path that does not exist. An accepted file must give back this text unchanged, its blank and
// control character included; a refused one must throw a SourceFault that says why.
constexpr const char* kSecret = "pass word\x01";

TEST(PasswordFile, is_the_files_text_without_its_line_end_from_a_file_of_its_owner_alone) {
  const TempDir dir;
  const struct {
    const char* what;
    std::string text;
    mode_t mode;
    const char* said;  // empty: read
  } cases[] = {
      {"mode 0600, a line end", std::string(kSecret) + "\n", 0600, ""},
      {"mode 0400, CR LF", std::string(kSecret) + "\r\n", 0400, ""},
      {"mode 0640", kSecret, 0640, "may be read or written by others (mode 0640): chmod 600"},
      {"mode 0602", kSecret, 0602, "(mode 0602)"},
      {"empty", "\n", 0600, "holds no password"},
      {"too long", std::string(5000, 'x'), 0600, "longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path = dir / "password";
    // The file goes before each case because one left at mode 0400 could not be opened for writing
    // by its owner.
    std::filesystem::remove(path);
    write_file(path, c.text);
    ::chmod(path.c_str(), c.mode);
    try {
      EXPECT_EQ(read_password_file(path), kSecret);
      // Reached only when the file was read, so a case that expects a refusal fails here; the
      // check of c.said in the handler does the same for an unexpected refusal.
      EXPECT_EQ(*c.said, '\0');
    } catch (const SourceFault& fault) {
      const std::string message = fault.what();
      EXPECT_NE(message.find(c.said), std::string::npos) << message;
      EXPECT_NE(*c.said, '\0') << message;
      EXPECT_EQ(message.find("pass word"), std::string::npos) << message;
    }
  }
  std::filesystem::create_symlink(dir / "password", dir / "link");
  EXPECT_THROW(read_password_file(dir / "link"), SourceFault) << "a link is not followed";
  EXPECT_THROW(read_password_file(dir.path()), SourceFault) << "a directory";
  EXPECT_THROW(read_password_file(dir / "none"), SourceFault);
}

}  // namespace
}  // namespace kyn::testing
