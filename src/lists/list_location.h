// Which list the screens and commands read, and which KYN-LIST.RND of it.
// The list is E-MAIL.KYN in the list's directory, and its KYN-LIST.RND
// beside it, made there by whoever may write there (the list's keeper).
// The list's directory is the working directory when it holds either of
// them (a list of the user's own), else the one the settings name, else
// the working directory again.
//
// A user who may not write the list's directory reads the KYN-LIST.RND
// there in place while it is current: it holds a list and is not older
// than E-MAIL.KYN (or there is no E-MAIL.KYN). Otherwise nothing there is
// touched: the user's own copy, made from E-MAIL.KYN under
// ~/.cache/kyn-list/ (lists/user_directories.h) in a private folder named
// for the list's directory (lists/own_copy.h), is read, and made again
// whenever E-MAIL.KYN changes. Where no copy can be kept (a cache another
// user may write, a home that may not be written) the list is converted
// in memory instead, and the user is told why.
// The result files of the extraction and census are never written here;
// they go in the working directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "records/directory_lock.h"

namespace kyn {

struct ListLocation {
  std::filesystem::path directory;    // of the list; empty: the working directory
  std::filesystem::path text_list;    // its E-MAIL.KYN, matched as every name is
  std::filesystem::path shared_list;  // its KYN-LIST.RND
  // The one read: shared_list, or once own_copy_current or make_own_copy
  // has found it, the user's own copy or the list in memory, by a name
  // that reaches that very file.
  std::filesystem::path list_file;
  bool own_copy = false;                  // list_file is (to be) the user's own copy
  bool directory_writable = true;         // this user may make files in `directory`
  std::filesystem::path own_copy_folder;  // where the copy is kept; empty: no cache
  // Why no copy of the user's own is kept, once the list is read from
  // memory instead: for the user to be told.
  std::optional<std::string> notice;
};

// The list's directory in force: the working directory when it holds
// E-MAIL.KYN or KYN-LIST.RND (names matched as every name is), else
// `named` (the settings' [list] directory, empty when they name none).
std::filesystem::path list_directory_in_force(const std::filesystem::path& named);

// Where the list of `directory` is read, the user's own copies being kept
// under `cache` (an empty `cache`: the user has none, and the list is
// then converted in memory where a copy is needed).
ListLocation locate_list(const std::filesystem::path& directory,
                         const std::filesystem::path& cache);
// As above, for the list's directory in force when the settings name
// `named`, with the user's cache directory.
ListLocation locate_list(const std::filesystem::path& named);

// " in the list of DIR" when the list of `location` lies elsewhere than
// in the working directory, for the lines that sum up what a command
// found; "" when it is the working directory's.
std::string list_named_in(const ListLocation& location);

// For --help: the rule, and which list's directory is in force here (the
// settings read for it; a fault in them is the commands' to tell).
std::string list_in_force_text();

// The folder under `cache` that holds the user's own copy of the list of
// `directory`: its absolute name with "/" and every byte outside
// [A-Za-z0-9._-] written as %XX, so two lists never share one; a name too
// long for a directory entry is shortened and given a hash of the whole.
std::filesystem::path own_copy_folder(const std::filesystem::path& cache,
                                      const std::filesystem::path& directory);

// Whether the user's own copy was made from E-MAIL.KYN as it is now (its
// size, times to the nanosecond, device and inode) and is
// whole, in a folder of the user's alone; list_file then names it. This
// run's list in memory is current likewise while E-MAIL.KYN stays as it
// was.
bool own_copy_current(ListLocation& location);

// Makes the user's own copy from E-MAIL.KYN, whole or not at all, runs
// of this user taking turns (`turn` hears of a wait), and points
// list_file at it; false, with nothing made, when there is no E-MAIL.KYN
// or it is empty. Where no copy can be kept (a folder on the way that is
// not the user's alone, a cache that cannot be made or written) the list
// is converted in memory instead, and `notice` says why.
bool make_own_copy(ListLocation& location, TurnObserver* turn);

// Whether the list file read was made before its text list changed: a
// shared list file is only made again by itself while it is small, and a
// changed text list is taken up when the user asks. The user's own copy
// is never out of date here.
bool list_changed_since_made(const ListLocation& location);

// The temporary files killed runs left in the list's directory (where
// this user may write it), removed as every start removes those of the
// working directory (the own copy's folder is tidied as the copy is
// looked at), and a set of the list's files a killed import left half in
// place finished first; never waits, never fails.
void remove_abandoned_list_replacements(const ListLocation& location);

}  // namespace kyn
