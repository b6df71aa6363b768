// The user's own copy of a list they may not write, in its private folder
// (records/private_folder.h): KYN-LIST.RND, and beside it KYN-LIST.SRC,
// what the copy was made from (the text list's size, its modification and
// change times to the nanosecond, device and inode) and the size the copy
// was made with.
// The two are put in place together. A copy is believed only while its
// record matches the text list as it is now and the copy has that size:
// a copy cut short, grown, or made from another text list is made again.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "records/directory_lock.h"
#include "records/private_folder.h"

namespace kyn {

inline constexpr const char* kOwnCopyRecordName = "KYN-LIST.SRC";
// The files a journal in an own copy's folder may put in place.
inline constexpr std::array<std::string_view, 2> kOwnCopyFileNames = {"KYN-LIST.RND",
                                                                      "KYN-LIST.SRC"};

// What KYN-LIST.SRC holds for a copy of `copy_size` bytes made from the
// text list whose status was `text`.
std::string own_copy_record(const struct stat& text, std::int64_t copy_size);

// A descriptor open for reading on the copy in `folder`, when its record
// says it was made from the text list as `text` finds it and it has the
// size it was made with; -1 when it is missing or was not.
int open_current_own_copy(const PrivateFolder& folder, const struct stat& text);

// Makes the copy in `folder` from the text list at `text_list`, whose
// status was `text` before it is read: whole or not at all, the runs of
// this user taking turns (`turn` hears of a wait).
void make_own_copy_in(const PrivateFolder& folder, const std::filesystem::path& text_list,
                      const struct stat& text, TurnObserver* turn);

// The text list at `text_list` converted into a file of no name in memory
// that takes no further writes; its descriptor. For a user who can keep
// no copy of their own.
int convert_in_memory(const std::filesystem::path& text_list);

}  // namespace kyn
