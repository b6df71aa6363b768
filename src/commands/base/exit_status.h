// The statuses the program ends with, named by what they tell a script.
// Some share a number: a script tells them apart by the command it ran.
#pragma once

namespace kyn::exit_status {

inline constexpr int kDone = 0;
// A file, the settings, the lists or the terminal stood in the way, or the
// answer could not be written (a message on stderr says which).
inline constexpr int kFailed = 1;
inline constexpr int kNoEntryHolds = 1;  // --query: no entry holds the texts
inline constexpr int kFindings = 1;      // --check: something is wrong in the list
inline constexpr int kUsageError = 2;
// --check: no list to check, or a settings file that cannot be used.
inline constexpr int kNotChecked = 2;
inline constexpr int kNothingFound = 3;  // --extract --format: done, and nothing found
// --import --dry-run: the source would change nothing.
inline constexpr int kNothingWouldChange = 3;

}  // namespace kyn::exit_status
