#include "lists/list_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "lists/list_conversion.h"
#include "lists/own_copy.h"
#include "lists/set_files.h"
#include "lists/settings.h"
#include "lists/user_directories.h"
#include "records/file_error.h"
#include "records/file_set.h"
#include "records/private_folder.h"
#include "records/record_file.h"
#include "records/replacement_file.h"
#include "text/visible_text.h"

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

namespace {

bool same_file_as_it_was(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         same_time(a.st_mtim, b.st_mtim) && same_time(a.st_ctim, b.st_ctim);
}

// A list this run has made ready to read, kept open, and so readable by
// its name, as long as the run lasts: the user's own copy found current
// or made, or the list converted in memory.
struct ReadyList {
  fs::path folder;      // the own copy's, as the user names it
  struct stat text {};  // the text list it was made from, as it was then
  int fd = -1;
  off_t size = 0;  // as made
  fs::path name;   // that reaches the very file `fd` is open on
  std::optional<std::string> notice;
};
std::vector<ReadyList> ready_lists;

// The ready list of `location` while it is of the text list as `text`
// finds it, and whole: a copy this run holds open can still be cut short
// by another program.
const ReadyList* ready_list_of(const ListLocation& location, const struct stat& text) {
  for (const ReadyList& ready : ready_lists) {
    struct stat now {};
    if (ready.folder == location.own_copy_folder && same_file_as_it_was(ready.text, text) &&
        ::fstat(ready.fd, &now) == 0 && now.st_size == ready.size)
      return &ready;
  }
  return nullptr;
}

void take_up(ListLocation& location, const ReadyList& ready) {
  location.list_file = ready.name;
  location.notice = ready.notice;
}

// Keeps `fd` open for the rest of the run as the list of `location` made
// from `text`; what was kept for it before (an earlier text list) goes.
void keep_ready(ListLocation& location, const struct stat& text, int fd, fs::path name,
                std::optional<std::string> notice) {
  for (auto it = ready_lists.begin(); it != ready_lists.end();) {
    if (it->folder != location.own_copy_folder) {
      ++it;
      continue;
    }
    ::close(it->fd);
    it = ready_lists.erase(it);
  }
  struct stat status {};
  ::fstat(fd, &status);
  ready_lists.push_back(
      {location.own_copy_folder, text, fd, status.st_size, std::move(name), std::move(notice)});
  take_up(location, ready_lists.back());
}

// The private folder of the own copy of `location`: the cache's parent
// ($XDG_CACHE_HOME) as the user names it, then the cache and the list's
// folder, no link followed. Nothing when it is not there and not to be
// made.
std::optional<PrivateFolder> open_own_copy_folder(const ListLocation& location,
                                                  PrivateFolder::Missing missing) {
  const fs::path& folder = location.own_copy_folder;
  const std::string parts[] = {folder.parent_path().filename().string(),
                               folder.filename().string()};
  return PrivateFolder::open(folder.parent_path().parent_path(), parts, missing);
}

std::string in_memory_notice(const ListLocation& location, const std::string& why) {
  std::error_code unknown;
  fs::path directory = location.directory;
  if (directory.empty()) directory = fs::current_path(unknown);
  if (directory.empty()) directory = ".";
  return "no copy of the list of " + directory.string() + " is kept: " + why +
         "; it is converted in memory for this run";
}

}  // namespace

fs::path list_directory_in_force(const fs::path& named) {
  for (const char* name : {kTextListName, kListFileName}) {
    struct stat status {};
    if (::lstat(resolve_file_name(name).c_str(), &status) == 0) return {};
  }
  return named;
}

ListLocation locate_list(const fs::path& directory, const fs::path& cache) {
  ListLocation location;
  location.directory = directory;
  location.text_list = resolve_file_name((directory / kTextListName).string());
  location.shared_list = resolve_file_name((directory / kListFileName).string());
  location.list_file = location.shared_list;
  if (!cache.empty()) location.own_copy_folder = own_copy_folder(cache, directory);
  location.directory_writable = may_write(directory);
  if (location.directory_writable) return location;

  const std::optional<struct stat> text = status_of(location.text_list);
  if (!text || text->st_size == 0) return location;  // the list as it is there, or none
  const std::optional<struct stat> shared = status_of(location.shared_list);
  if (shared && holds_a_list(shared->st_size) && not_older(shared->st_mtim, text->st_mtim))
    return location;
  location.own_copy = true;
  location.list_file = location.own_copy_folder / kListFileName;
  if (const ReadyList* ready = ready_list_of(location, *text)) take_up(location, *ready);
  return location;
}

ListLocation locate_list(const fs::path& named) {
  return locate_list(list_directory_in_force(named), user_cache_directory());
}

std::string list_named_in(const ListLocation& location) {
  if (location.directory.empty()) return "";
  return " in the list of " + location.directory.string();
}

std::string list_in_force_text() {
  std::string here;
  try {
    const fs::path directory = list_directory_in_force(load_settings().list_directory);
    here = directory.empty() ? "the working directory" : visible_text(directory.string());
  } catch (const std::exception&) {
    here = "none, since the settings file cannot be used";
  }
  return "The list (E-MAIL.KYN, KYN-LIST.RND) is read in the working directory\n"
         "when it holds one, else in the list's directory the settings name;\n"
         "here in " +
         here + ".\n";
}

bool own_copy_current(ListLocation& location) {
  const std::optional<struct stat> text = status_of(location.text_list);
  if (!text) return false;
  if (const ReadyList* ready = ready_list_of(location, *text)) {
    take_up(location, *ready);
    return true;
  }
  if (location.own_copy_folder.empty()) return false;
  try {
    const std::optional<PrivateFolder> folder =
        open_own_copy_folder(location, PrivateFolder::Missing::kIsNone);
    if (!folder) return false;
    remove_abandoned_replacements(folder->proven_path());
    const int fd = open_current_own_copy(*folder, *text);
    if (fd < 0) return false;
    std::optional<fs::path> name = descriptor_path(fd);
    keep_ready(location, *text, fd, name.value_or(folder->path() / kListFileName), std::nullopt);
    return true;
  } catch (const std::exception&) {
    return false;  // a folder that cannot be used: making the copy says why
  }
}

bool make_own_copy(ListLocation& location, TurnObserver* turn) {
  // Its status is taken before it is read: a change made while it is read
  // makes the copy out of date at once.
  const std::optional<struct stat> text = status_of(location.text_list);
  if (!text || text->st_size == 0) return false;
  std::string why = "there is no cache directory";
  if (!location.own_copy_folder.empty()) {
    std::optional<PrivateFolder> folder;
    try {
      folder = open_own_copy_folder(location, PrivateFolder::Missing::kMake);
    } catch (const std::exception& error) {
      why = error.what();
    }
    if (folder) {
      try {
        remove_abandoned_replacements(folder->proven_path());
        make_own_copy_in(*folder, location.text_list, *text, turn);
        const int fd = open_current_own_copy(*folder, *text);
        if (fd < 0) throw std::system_error(ENOENT, std::generic_category());
        std::optional<fs::path> name = descriptor_path(fd);
        keep_ready(location, *text, fd, name.value_or(folder->path() / kListFileName),
                   std::nullopt);
        return true;
      } catch (const std::system_error& error) {
        why = "cannot write in " + folder->path().string() + ": " +
              std::strerror(error.code().value());
      }
    }
  }
  const int fd = convert_in_memory(location.text_list);
  std::optional<fs::path> name = descriptor_path(fd);
  if (!name) {
    ::close(fd);
    throw std::runtime_error(in_memory_notice(location, why) +
                             ", which this system cannot name (no /proc)");
  }
  keep_ready(location, *text, fd, *name, in_memory_notice(location, why));
  return true;
}

bool list_changed_since_made(const ListLocation& location) {
  return !location.own_copy && text_list_newer_than_list(location.text_list, location.list_file);
}

void remove_abandoned_list_replacements(const ListLocation& location) {
  // An import puts E-MAIL.KYN and KYN-LIST.RND in place as a set: one a
  // kill left half done is finished before anything reads them.
  if (!location.directory.empty() && location.directory_writable)
    tidy_before_reading(set_file_names(), location.directory);
}

}  // namespace kyn
