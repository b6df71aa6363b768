// The journal of a set of files being put in place (records/file_set.h):
// which temporary file becomes which file. It is written whole and synced
// before the first of the renames and removed after the last, so while it
// is there every temporary file it names is complete on the disk, and a run
// killed among the renames leaves it for the next run to finish them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kyn {

// Names in the journal's directory.
struct PendingRename {
  std::string temporary;
  std::string file;
  bool operator==(const PendingRename&) const = default;
};

// Makes the journal `journal`, which must not be there yet, and syncs it.
// A file error throws std::system_error "cannot write JOURNAL".
void write_set_journal(const std::filesystem::path& journal,
                       const std::vector<PendingRename>& renames);

// Nothing when there is no journal. A journal cut short (its run was
// killed while writing it, before any rename) or not of this form names no
// rename: the earlier files all stand.
std::optional<std::vector<PendingRename>> read_set_journal(const std::filesystem::path& journal);

}  // namespace kyn
