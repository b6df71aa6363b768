// kyn-list finds the import program where kyn-list itself is, never
// through PATH: beside it in the build tree, else in the libexec directory
// of its installed prefix.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "commands/import.h"
#include "support/temp_dir.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

void make_program(const fs::path& path, mode_t mode = 0755) {
  fs::create_directories(path.parent_path());
  testing::write_file(path, "#!/bin/sh\n");
  ::chmod(path.c_str(), mode);
}

TEST(ImportProgram, is_found_beside_kyn_list_first_then_in_the_libexec_directory) {
  const testing::TempDir prefix;
  const fs::path kyn_list = prefix / "bin/kyn-list";
  make_program(kyn_list);
  EXPECT_EQ(import_program_beside(kyn_list), std::nullopt);
  EXPECT_EQ(installed_import_folder(kyn_list), prefix.path() / "libexec/kyn-list");

  const fs::path installed = installed_import_folder(kyn_list) / kImportProgramName;
  make_program(installed);
  EXPECT_EQ(import_program_beside(kyn_list), installed);
  // One beside it that may not be run is passed over.
  const fs::path beside = prefix / "bin" / kImportProgramName;
  make_program(beside, 0644);
  EXPECT_EQ(import_program_beside(kyn_list), installed);
  ::chmod(beside.c_str(), 0755);
  EXPECT_EQ(import_program_beside(kyn_list), beside);
}

}  // namespace
}  // namespace kyn
