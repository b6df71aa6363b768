// A set goes to the disk in this order: every temporary file synced; the
// journal written and synced, and the directory synced, so that the
// journal is durable before any rename is; the renames; the directory
// synced; the journal removed; the directory synced. A set of one file
// needs no journal: its one rename is whole by itself.
#include "records/file_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "records/directory_sync.h"
#include "records/file_error.h"
#include "records/set_journal.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalName = ".KYN-SET.JNL";
constexpr const char* kLockName = ".KYN-SET.LCK";

bool name_is_there(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// A rename over a directory fails; found before the first rename, it
// leaves the earlier set whole.
void refuse_a_directory_in_place(const fs::path& file) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    throw_file_error(EISDIR, "cannot replace", file);
}

void rename_into_place(const fs::path& folder, const PendingRename& rename) {
  const fs::path file = folder / rename.file;
  if (::rename((folder / rename.temporary).c_str(), file.c_str()) != 0)
    throw_file_error(errno, "cannot replace", file);
}

void remove_journal(const fs::path& journal) {
  if (::unlink(journal.c_str()) != 0) throw_file_error(errno, "cannot remove", journal);
  sync_directory_of(journal, "cannot remove");
}

// Under the lock, so a journal found here is of a run that has ended: its
// temporary files are complete, and those not there were renamed already.
void finish_interrupted_set(const fs::path& folder) {
  const fs::path journal = folder / kJournalName;
  const std::optional<std::vector<PendingRename>> renames = read_set_journal(journal);
  if (!renames) return;
  for (const PendingRename& rename : *renames)
    if (name_is_there(folder / rename.temporary)) rename_into_place(folder, rename);
  sync_directory_of(journal, "cannot replace");
  remove_journal(journal);
}

}  // namespace

ReplacementFile& ReplacementSet::add(std::string_view name) {
  files_.push_back(std::make_unique<ReplacementFile>(name));
  if (files_.back()->path().parent_path() != files_.front()->path().parent_path())
    throw std::invalid_argument("the files of a set lie in one directory");
  return *files_.back();
}

void ReplacementSet::commit(TurnObserver* observer) {
  if (files_.empty()) return;
  for (const auto& file : files_) file->send_to_disk();  // their flushes overlap
  for (const auto& file : files_) file->write_out();
  for (const auto& file : files_) refuse_a_directory_in_place(file->path());

  const fs::path folder = files_.front()->path().parent_path();
  const DirectoryLock lock(folder / kLockName, observer);
  finish_interrupted_set(folder);
  if (files_.size() == 1) {
    files_.front()->put_in_place();
    return;
  }

  std::vector<PendingRename> renames;
  for (const auto& file : files_)
    renames.push_back({file->temporary_path().filename(), file->path().filename()});
  const fs::path journal = folder / kJournalName;
  write_set_journal(journal, renames);
  sync_directory_of(journal, "cannot write");
  // From here on the journal stands for the temporary files: a rename that
  // fails after the first leaves them to the next run, which finishes the set.
  for (const auto& file : files_) file->hand_over();
  for (std::size_t i = 0; i < renames.size(); ++i) {
    try {
      rename_into_place(folder, renames[i]);
    } catch (const std::system_error&) {
      if (i == 0) {  // nothing changed yet: the earlier set stays, whole
        for (const PendingRename& rename : renames) ::unlink((folder / rename.temporary).c_str());
        // Should this removal not reach the disk, the journal names
        // temporary files no longer there, and the next run does nothing.
        ::unlink(journal.c_str());
      }
      throw;
    }
  }
  sync_directory_of(journal, "cannot replace");
  remove_journal(journal);
}

void finish_interrupted_replacements(TurnObserver* observer) {
  const bool interrupted_set = name_is_there(kJournalName);
  if (!interrupted_set && abandoned_replacements().empty()) return;
  std::optional<DirectoryLock> lock;
  try {
    lock.emplace(kLockName, observer);
  } catch (const std::system_error&) {
    if (interrupted_set) throw;
    return;  // a directory this run may not write: nothing could be removed
  }
  finish_interrupted_set({});
  remove_abandoned_replacements();
}

}  // namespace kyn
