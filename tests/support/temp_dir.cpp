/*
 * Makes a uniquely named directory under the system's temporary path and deletes it, contents
 * included, on destruction. The scoped kind also makes it the process's working directory and
 * remembers the one before. Member reads and writes join a name to the directory and hand over to
 * the free whole-file helpers, which throw when a file cannot be opened.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace kyn::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kyn-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so path_ can be taken from pattern only
  // after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

// A test may have taken the write permission away to provoke an error.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
  write_file(path_ / name, bytes);
}

std::string TempDir::read(std::string_view name) const {
  return read_file(path_ / name);
}

ScopedTempDir::ScopedTempDir() : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir_.path());
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  // This runs before dir_ is destroyed, so the process goes back before the directory is removed.
  std::filesystem::current_path(previous_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write fixture " + path.string());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> directory_entries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename());
  return names;
}

}  // namespace kyn::testing
