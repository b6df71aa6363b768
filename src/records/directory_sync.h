// A rename, a new name or a removed name reaches the disk only with its
// directory: after a power cut the directory may otherwise hold the
// earlier name still, whatever became of the file.
#pragma once

#include <filesystem>

namespace kyn {

// Syncs the directory that holds `file` (the working directory for a bare
// name). A file system that cannot sync a directory is taken as syncing
// it anyway; any other error throws std::system_error "`what_failed` FILE".
void sync_directory_of(const std::filesystem::path& file,
                       const char* what_failed = "cannot replace");
// The same through `directory_fd`, the directory open already (for
// reading is enough).
void sync_open_directory(int directory_fd, const std::filesystem::path& file,
                         const char* what_failed = "cannot replace");

}  // namespace kyn
