// The journal of a set of files being put in place (records/file_set.h):
// which temporary file becomes which file. It is written whole and synced
// before the first of the renames and removed after the last, so while it
// is there every temporary file it names is complete on the disk, and a run
// killed among the renames leaves it for the next run to finish them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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

// A journal of a few sets' names is far smaller; one larger is not read.
inline constexpr std::size_t kLargestJournalBytes = 4096;

struct SetJournal {
  std::vector<PendingRename> renames;
  uid_t owner = 0;  // of the journal file
};

// Why a journal is not one to finish, in words for the user.
class JournalRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Nothing when there is no journal. A journal the program could not have
// written for files named in `set_files` (matched without regard to letter
// case) throws JournalRefused, and names no rename: one cut short (its run
// was killed while writing it, before any rename), not of this form, over
// kLargestJournalBytes, naming any other file, a file twice, or a
// temporary file not of the name the program gives that file's. A file
// error throws std::system_error "cannot read JOURNAL".
std::optional<SetJournal> read_set_journal(const std::filesystem::path& journal,
                                           std::span<const std::string_view> set_files);

}  // namespace kyn
