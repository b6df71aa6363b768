/*
 * Makes a uniquely named directory under the system's temporary directory, writes and reads files
 * by names relative to it, and removes the whole tree in the destructor.
 */
#include "e2e/scratch_dir.h"

#include <stdlib.h>

#include <system_error>

#include "e2e/child_process.h"
#include "support/temp_dir.h"

namespace kyn::e2e {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kyn-e2e-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so the string holds the real name only after
  // this call.
  if (mkdtemp(pattern.data()) == nullptr) fail_system("mkdtemp");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(std::string_view name, std::string_view bytes) const {
  kyn::testing::write_file(path_ / name, bytes);
}

std::string ScratchDir::read(std::string_view name) const {
  return kyn::testing::read_file(path_ / name);
}

}  // namespace kyn::e2e
