// A set goes to the disk in this order: every temporary file synced; the
// journal written and synced, and the directory synced, so that the
// journal is durable before any rename is; the renames; the directory
// synced; the journal removed; the directory synced. A set of one file
// needs no journal: its one rename is whole by itself.
#include "records/file_set.h"

#include <fcntl.h>
#include <sys/file.h>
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

// A start that only reads the files finishes what it may and leaves the
// rest; one that writes them stops at what it cannot do.
enum class Finishing { kWhereItMay, kOrFail };

// The working directory as "." for an empty path.
fs::path named(const fs::path& folder) {
  return folder.empty() ? fs::path(".") : folder;
}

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

// A journal makes whoever finishes it rename files: only as its owner
// could have. Its owner is the user of this run, or the owner of every
// file it would replace (the user whose files a shared directory holds);
// every temporary file it names is its owner's, an ordinary file.
void check_owners(const fs::path& folder, const SetJournal& journal) {
  for (const PendingRename& rename : journal.renames) {
    struct stat status {};
    if (::lstat((folder / rename.temporary).c_str(), &status) != 0) continue;  // renamed already
    if (!S_ISREG(status.st_mode))
      throw JournalRefused("it names " + rename.temporary + ", no ordinary file");
    if (status.st_uid != journal.owner)
      throw JournalRefused("it names " + rename.temporary + ", a file of another user");
  }
  if (journal.owner == ::geteuid()) return;
  for (const PendingRename& rename : journal.renames) {
    struct stat status {};
    if (::lstat((folder / rename.file).c_str(), &status) == 0 && status.st_uid != journal.owner)
      throw JournalRefused("it is of user " + std::to_string(journal.owner) +
                           ", neither the owner of " + rename.file + " nor this run's user");
  }
}

// Whether every temporary file the journal names that is still there is
// free of any live run's lock. One that cannot be opened may be anyone's.
bool of_a_dead_run(const fs::path& folder, const SetJournal& journal, Finishing finishing) {
  for (const PendingRename& rename : journal.renames) {
    const fs::path temporary = folder / rename.temporary;
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) continue;
    if (fd < 0) {
      if (finishing == Finishing::kOrFail) throw_file_error(errno, "cannot read", temporary);
      return false;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (!free) return false;
  }
  return true;
}

// The renames a journal of a run that has ended stands for, done: its
// temporary files are complete, and those not there were renamed already.
// False when a rename could not be done where the run may leave it.
bool finish_renames(const fs::path& folder, const fs::path& journal_path, const SetJournal& journal,
                    Finishing finishing) {
  try {
    for (const PendingRename& rename : journal.renames)
      if (name_is_there(folder / rename.temporary)) rename_into_place(folder, rename);
    sync_directory_of(journal_path, "cannot replace");
    remove_journal(journal_path);
  } catch (const std::system_error&) {
    if (finishing == Finishing::kOrFail) throw;
    return false;  // the rest stays for a run that may do it
  }
  return true;
}

// Under the lock, so a journal found here is of a run that has ended (its
// temporary files tell it too, by their locks). A journal refused is
// removed where this run owns it, and it is said so; one that must stay
// stops a run that is to write a set of its own.
std::optional<std::string> finish_interrupted_set(const fs::path& folder,
                                                  std::span<const std::string_view> set_files,
                                                  Finishing finishing) {
  const fs::path journal_path = folder / kJournalName;
  try {
    std::optional<SetJournal> journal;
    try {
      journal = read_set_journal(journal_path, set_files);
    } catch (const std::system_error&) {
      if (finishing == Finishing::kOrFail) throw;
      return std::nullopt;  // a journal this run may not read
    }
    if (!journal) return std::nullopt;
    check_owners(folder, *journal);
    if (of_a_dead_run(folder, *journal, finishing))
      finish_renames(folder, journal_path, *journal, finishing);
    return std::nullopt;
  } catch (const JournalRefused& refused) {
    std::string notice = journal_path.string() + " refused, nothing renamed: " + refused.what();
    struct stat status {};
    if (::lstat(journal_path.c_str(), &status) == 0 && status.st_uid == ::geteuid() &&
        ::unlink(journal_path.c_str()) == 0) {
      try {
        sync_directory_of(journal_path, "cannot remove");
      } catch (const std::system_error&) {
        if (finishing == Finishing::kOrFail) throw;
      }
      return notice + "; it is removed";
    }
    if (finishing == Finishing::kOrFail) throw std::runtime_error(notice);
    return notice;
  }
}

// The temporary files of dead runs go, but never one a journal still
// there may stand for: under the lock, so that no journal comes meanwhile.
void remove_abandoned_unless_a_journal_stays(const fs::path& folder) {
  if (!name_is_there(folder / kJournalName)) remove_abandoned_replacements(named(folder));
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
  const DirectoryLock lock(folder, observer);
  finish_interrupted_set(folder, set_files_, Finishing::kOrFail);
  if (files_.size() == 1) {
    files_.front()->put_in_place();
    return;
  }

  std::vector<PendingRename> renames;
  for (const auto& file : files_)
    renames.push_back({file->temporary_path().filename(), file->path().filename()});
  const fs::path journal = folder / kJournalName;
  write_set_journal(journal, renames);
  try {
    sync_directory_of(journal, "cannot write");
  } catch (const std::system_error&) {
    ::unlink(journal.c_str());  // nothing renamed yet: the earlier set stays, whole
    throw;
  }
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

std::optional<std::string> finish_interrupted_replacements(
    std::span<const std::string_view> set_files, TurnObserver* observer) {
  const bool interrupted_set = name_is_there(kJournalName);
  if (!interrupted_set && abandoned_replacements().empty()) return std::nullopt;
  std::optional<DirectoryLock> lock;
  try {
    lock.emplace(fs::path(), observer);
  } catch (const std::system_error&) {
    if (interrupted_set) throw;
    return std::nullopt;  // a directory this run may not open: nothing could be removed
  }
  std::optional<std::string> notice = finish_interrupted_set({}, set_files, Finishing::kOrFail);
  remove_abandoned_unless_a_journal_stays({});
  return notice;
}

std::optional<std::string> tidy_before_reading(std::span<const std::string_view> set_files) {
  if (!name_is_there(kJournalName) && abandoned_replacements().empty()) return std::nullopt;
  const std::unique_ptr<DirectoryLock> lock = DirectoryLock::if_free({});
  if (!lock) return std::nullopt;  // another run is at work, or nothing may be done here
  std::optional<std::string> notice = finish_interrupted_set({}, set_files, Finishing::kWhereItMay);
  remove_abandoned_unless_a_journal_stays({});
  return notice;
}

void tidy_abandoned_replacements(const fs::path& folder) {
  if (abandoned_replacements(named(folder)).empty()) return;
  const std::unique_ptr<DirectoryLock> lock = DirectoryLock::if_free(folder);
  if (lock) remove_abandoned_unless_a_journal_stays(folder);
}

}  // namespace kyn
