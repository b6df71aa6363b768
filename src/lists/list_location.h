// Which KYN-LIST.RND the screens and commands read. The list is
// E-MAIL.KYN in the list's directory (the working directory unless the
// settings name another), and its KYN-LIST.RND beside it, made there by
// whoever may write there (the list's keeper).
//
// A user who may not write the list's directory reads the KYN-LIST.RND
// there in place while it is current: it holds a list and is not older
// than E-MAIL.KYN (or there is no E-MAIL.KYN). Otherwise nothing there is
// touched: the user's own copy, made from E-MAIL.KYN under
// ~/.cache/kyn-list/ (lists/user_directories.h) in a folder named for the
// list's directory, is read, and made again whenever E-MAIL.KYN changes.
// The result files of the extraction and census are never written here;
// they go in the working directory.
#pragma once

#include <filesystem>

#include "records/directory_lock.h"

namespace kyn {

struct ListLocation {
  std::filesystem::path directory;    // of the list; empty: the working directory
  std::filesystem::path text_list;    // its E-MAIL.KYN, matched as every name is
  std::filesystem::path shared_list;  // its KYN-LIST.RND
  std::filesystem::path list_file;    // the one read: shared_list or the user's own copy
  bool own_copy = false;              // list_file is the user's own copy
  bool directory_writable = true;     // this user may make files in `directory`
};

// Where the list of `directory` is read, the user's own copies being kept
// under `cache` (an empty `cache`: the user has none, and a copy that is
// needed cannot be made).
ListLocation locate_list(const std::filesystem::path& directory,
                         const std::filesystem::path& cache);
// As above, with the user's cache directory.
ListLocation locate_list(const std::filesystem::path& directory);

// The folder under `cache` that holds the user's own copy of the list of
// `directory`: its absolute name with "/" and every byte outside
// [A-Za-z0-9._-] written as %XX, so two lists never share one; a name too
// long for a directory entry is shortened and given a hash of the whole.
std::filesystem::path own_copy_folder(const std::filesystem::path& cache,
                                      const std::filesystem::path& directory);

// Whether the user's own copy was made from E-MAIL.KYN as it is now: the
// copy carries the modification time its text list had when it was read,
// so a text list changed meanwhile (or put back with an older time) is
// seen as changed.
bool own_copy_current(const ListLocation& location);

// Makes the user's own copy from E-MAIL.KYN, whole or not at all, runs
// of this user taking turns (`turn` hears of a wait); false, with nothing
// made, when there is no E-MAIL.KYN or it is empty.
bool make_own_copy(const ListLocation& location, TurnObserver* turn);

// Whether the list file read was made before its text list changed: a
// shared list file is only made again by itself while it is small, and a
// changed text list is taken up when the user asks. The user's own copy
// is never out of date here.
bool list_changed_since_made(const ListLocation& location);

// The temporary files killed runs left in the list's directory (where
// this user may write it) and in the folder of the user's own copy,
// removed as every start removes those of the working directory; never
// waits, never fails.
void remove_abandoned_list_replacements(const ListLocation& location);

}  // namespace kyn
