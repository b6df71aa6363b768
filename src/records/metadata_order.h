// Whether a file system writes the changes to its files' metadata (new
// names, renames, removals, sizes, the blocks a file was given) through one
// log of them all, in the order they were made: ext4 with its journal, and
// XFS. There a change never reaches the disk before one made earlier, and
// the sync of any one file or directory makes every earlier change durable,
// with the flush of the disk's cache that comes with it every write that had
// ended before. Elsewhere (ext2 and ext4 without a journal, which share
// ext4's magic number; vfat; btrfs, whose sync logs the file synced alone;
// network file systems) nothing of the kind is taken for granted, and every
// file and directory is synced for itself.
#pragma once

#include <filesystem>

namespace kyn {

// Of the file system that holds `directory` (the working directory when
// empty). False wherever it cannot be told.
bool logs_metadata_in_order(const std::filesystem::path& directory);

}  // namespace kyn
