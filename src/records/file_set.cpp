// A set goes to the disk in this order: every temporary file synced; the
// journal written and synced, and the directory synced, so that the
// journal, and the names of the files it names, are durable before any
// rename is; the renames; the directory synced, before the program says
// the files are in place; the journal removed. A set of one file needs no
// journal: its one rename is whole by itself, and the directory is synced
// after it.
//
// The journal's removal needs no sync of its own. A power cut that undoes
// it brings back a journal whose renames are all on the disk: every
// temporary file it names is gone, and no later run's has its name (a
// name's number begins where chance puts it, records/replacement_file.h),
// so the next run renames nothing by it and removes it.
//
// Where the file system logs its metadata in order (records/metadata_order.h)
// the same promise takes two syncs: every temporary file's bytes are
// written and waited for; the journal is written and synced, which makes
// every temporary file's size and blocks durable with it, and the journal's
// name, before any rename can be; the renames and the journal's removal;
// the directory synced, once, which makes them all durable. A power cut
// before that sync finds the changes made up to some point and none after
// it: the journal and some of the renames, which the next run finishes, or
// every rename and no journal. A set of one file: its bytes waited for, the
// rename, the directory synced, which makes the file's size and blocks and
// its new name durable at once.
//
// The directory is synced through the descriptor its lock holds.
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

#include "records/file_error.h"
#include "records/metadata_order.h"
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

// The renames a journal stands for done: they are made durable, and the
// journal goes, in the order the file system allows (see the top).
void finish_with_journal(const fs::path& journal, const DirectoryLock& lock, bool in_order) {
  if (in_order) {
    const int error = ::unlink(journal.c_str()) == 0 ? 0 : errno;
    lock.sync(journal, "cannot replace");
    if (error != 0) throw_file_error(error, "cannot remove", journal);
    return;
  }
  lock.sync(journal, "cannot replace");
  if (::unlink(journal.c_str()) != 0) throw_file_error(errno, "cannot remove", journal);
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
                    const DirectoryLock& lock, Finishing finishing) {
  try {
    for (const PendingRename& rename : journal.renames)
      if (name_is_there(folder / rename.temporary)) rename_into_place(folder, rename);
    finish_with_journal(journal_path, lock, logs_metadata_in_order(folder));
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
                                                  const DirectoryLock& lock, Finishing finishing) {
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
      finish_renames(folder, journal_path, *journal, lock, finishing);
    return std::nullopt;
  } catch (const JournalRefused& refused) {
    std::string notice = journal_path.string() + " refused, nothing renamed: " + refused.what();
    struct stat status {};
    if (::lstat(journal_path.c_str(), &status) == 0 && status.st_uid == ::geteuid() &&
        ::unlink(journal_path.c_str()) == 0) {
      try {
        lock.sync(journal_path, "cannot remove");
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

// The first rename failed, and nothing changed: the earlier set stays,
// whole. The journal goes for good before the temporary files it names
// go, so that no power cut can leave it naming some of them and not
// others; where it cannot, they stay for the next run, which puts them in
// place by it, or removes them when it has gone.
void withdraw(const fs::path& folder, const fs::path& journal,
              const std::vector<PendingRename>& renames, const DirectoryLock& lock,
              bool in_order) noexcept {
  if (::unlink(journal.c_str()) != 0) return;
  if (!in_order) {
    try {
      lock.sync(journal, "cannot remove");
    } catch (const std::system_error&) {
      return;
    }
  }
  for (const PendingRename& rename : renames) ::unlink((folder / rename.temporary).c_str());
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
  const fs::path folder = files_.front()->path().parent_path();
  const bool in_order = logs_metadata_in_order(folder);
  for (const auto& file : files_) file->send_to_disk();  // their flushes overlap
  for (const auto& file : files_) {
    if (in_order)
      file->write_out_bytes();
    else
      file->write_out();
  }
  for (const auto& file : files_) refuse_a_directory_in_place(file->path());

  const DirectoryLock lock(folder, observer);
  finish_interrupted_set(folder, set_files_, lock, Finishing::kOrFail);
  if (files_.size() == 1) {
    files_.front()->rename_into_place();
    lock.sync(files_.front()->path(), "cannot replace");
    return;
  }

  std::vector<PendingRename> renames;
  for (const auto& file : files_)
    renames.push_back({file->temporary_path().filename(), file->path().filename()});
  const fs::path journal = folder / kJournalName;
  write_set_journal(journal, renames);
  if (!in_order) {
    try {
      lock.sync(journal, "cannot write");
    } catch (const std::system_error&) {
      ::unlink(journal.c_str());  // nothing renamed yet: the earlier set stays, whole
      throw;
    }
  }
  // From here on the journal stands for the temporary files: a rename that
  // fails after the first leaves them to the next run, which finishes the set.
  for (const auto& file : files_) file->hand_over();
  for (std::size_t i = 0; i < renames.size(); ++i) {
    try {
      rename_into_place(folder, renames[i]);
    } catch (const std::system_error&) {
      if (i == 0) withdraw(folder, journal, renames, lock, in_order);
      throw;
    }
  }
  finish_with_journal(journal, lock, in_order);
}

std::optional<std::string> finish_interrupted_replacements(
    std::span<const std::string_view> set_files, TurnObserver* observer, const fs::path& folder) {
  const bool interrupted_set = name_is_there(folder / kJournalName);
  if (!interrupted_set && abandoned_replacements(named(folder)).empty()) return std::nullopt;
  std::optional<DirectoryLock> lock;
  try {
    lock.emplace(folder, observer);
  } catch (const std::system_error&) {
    if (interrupted_set) throw;
    return std::nullopt;  // a directory this run may not open: nothing could be removed
  }
  std::optional<std::string> notice =
      finish_interrupted_set(folder, set_files, *lock, Finishing::kOrFail);
  remove_abandoned_unless_a_journal_stays(folder);
  return notice;
}

std::optional<std::string> tidy_before_reading(std::span<const std::string_view> set_files,
                                               const fs::path& folder) {
  if (!name_is_there(folder / kJournalName) && abandoned_replacements(named(folder)).empty())
    return std::nullopt;
  const std::unique_ptr<DirectoryLock> lock = DirectoryLock::if_free(folder);
  if (!lock) return std::nullopt;  // another run is at work, or nothing may be done here
  std::optional<std::string> notice =
      finish_interrupted_set(folder, set_files, *lock, Finishing::kWhereItMay);
  remove_abandoned_unless_a_journal_stays(folder);
  return notice;
}

void tidy_abandoned_replacements(const fs::path& folder) {
  if (abandoned_replacements(named(folder)).empty()) return;
  const std::unique_ptr<DirectoryLock> lock = DirectoryLock::if_free(folder);
  if (lock) remove_abandoned_unless_a_journal_stays(folder);
}

}  // namespace kyn
