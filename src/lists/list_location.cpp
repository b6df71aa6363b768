#include "lists/list_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "lists/list_conversion.h"
#include "lists/set_files.h"
#include "lists/user_directories.h"
#include "records/file_error.h"
#include "records/file_set.h"
#include "records/record_file.h"
#include "records/replacement_file.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

// A directory entry's name has room for 255 bytes; the hash and the
// marks around it fit beside this much of the escaped name.
constexpr std::size_t kLongestEscapedName = 200;

std::optional<struct stat> status_of(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return status;
}

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool not_older(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

bool may_write(const fs::path& directory) {
  const fs::path folder = directory.empty() ? fs::path(".") : directory;
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string escaped(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || c == '.' || c == '_' || c == '-') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Every folder of the way made for this user alone, as the cache's rules
// ask of a directory made there.
void make_private_folders(const fs::path& folder) {
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
      throw_file_error(errno, "cannot make", made);
  }
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) throw_file_error(errno, "cannot make", folder);
  if (!S_ISDIR(status.st_mode)) throw_file_error(ENOTDIR, "cannot make", folder);
}

}  // namespace

fs::path own_copy_folder(const fs::path& cache, const fs::path& directory) {
  std::error_code error;
  const fs::path absolute = fs::absolute(directory.empty() ? fs::path(".") : directory, error);
  fs::path name = fs::weakly_canonical(absolute, error);
  if (error) name = absolute.lexically_normal();
  if (!name.has_filename() && name.has_parent_path() && name != name.root_path())
    name = name.parent_path();  // "/srv/kyn/" is "/srv/kyn"
  std::string folder = escaped(name.string());
  if (folder.size() > kLongestEscapedName) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hash;
    for (std::uint64_t h = fnv1a(name.string()), i = 0; i < 16; ++i, h >>= 4)
      hash.insert(hash.begin(), kHex[h & 15]);
    folder = folder.substr(0, kLongestEscapedName) + "..." + hash;
  }
  return cache / folder;
}

ListLocation locate_list(const fs::path& directory, const fs::path& cache) {
  ListLocation location;
  location.directory = directory;
  location.text_list = resolve_file_name((directory / kTextListName).string());
  location.shared_list = resolve_file_name((directory / kListFileName).string());
  location.list_file = location.shared_list;
  location.directory_writable = may_write(directory);
  if (location.directory_writable) return location;

  const std::optional<struct stat> text = status_of(location.text_list);
  if (!text || text->st_size == 0) return location;  // the list as it is there, or none
  const std::optional<struct stat> shared = status_of(location.shared_list);
  if (shared && holds_a_list(shared->st_size) && not_older(shared->st_mtim, text->st_mtim))
    return location;
  if (cache.empty()) return location;  // no home: the list as it is there
  location.own_copy = true;
  location.list_file = own_copy_folder(cache, directory) / kListFileName;
  return location;
}

ListLocation locate_list(const fs::path& directory) {
  return locate_list(directory, user_cache_directory());
}

bool own_copy_current(const ListLocation& location) {
  const std::optional<struct stat> text = status_of(location.text_list);
  const std::optional<struct stat> copy = status_of(location.list_file);
  return text && copy && same_time(copy->st_mtim, text->st_mtim);
}

bool make_own_copy(const ListLocation& location, TurnObserver* turn) {
  // Its time is taken before it is read: a change made while it is read
  // makes the copy out of date at once.
  const std::optional<struct stat> text = status_of(location.text_list);
  if (!text || text->st_size == 0) return false;
  make_private_folders(location.list_file.parent_path());
  ReplacementSet files(set_file_names());
  ReplacementFile& copy = files.add(location.list_file.string());
  copy.keep_modification_time(text->st_mtim);
  convert_text_list(location.text_list, copy);
  files.commit(turn);
  return true;
}

bool list_changed_since_made(const ListLocation& location) {
  return !location.own_copy && text_list_newer_than_list(location.text_list, location.list_file);
}

void remove_abandoned_list_replacements(const ListLocation& location) {
  if (!location.directory.empty() && location.directory_writable)
    remove_abandoned_replacements(location.directory);
  if (location.own_copy) remove_abandoned_replacements(location.list_file.parent_path());
}

}  // namespace kyn
