// Files that change together: the three files of an extraction, the census
// file and its report. Each is written whole under a temporary name, as a
// ReplacementFile is; commit() then makes every one of them durable before
// any is renamed into place, and records the renames in a journal first,
// so that a run killed among them leaves the journal, and the next run of
// the program in the directory finishes them before anything reads the
// files. Runs in one directory take turns at it (records/directory_lock.h):
// the files in place are all of one run, the earlier one or this one.
// Every file error throws std::system_error naming the file.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/directory_lock.h"
#include "records/replacement_file.h"

namespace kyn {

class ReplacementSet {
 public:
  // `set_files`: the names of every file that any set of the program puts
  // in place (which outlive the set). A journal a killed run left, which
  // this set finishes first, may rename nothing but those.
  explicit ReplacementSet(std::span<const std::string_view> set_files) : set_files_(set_files) {}

  // A file of the set, written as any ReplacementFile; every file of a set
  // lies in one directory, and the set puts its files in place in the
  // order they were added.
  ReplacementFile& add(std::string_view name);

  // Puts the set in place, telling `observer` when it waits for another
  // run. A failure before the first rename (a full disk, a directory in a
  // file's place) leaves every earlier file as it was.
  // A journal left that cannot be finished, nor removed, throws
  // std::runtime_error naming it and why.
  void commit(TurnObserver* observer = nullptr);

 private:
  std::span<const std::string_view> set_files_;
  std::vector<std::unique_ptr<ReplacementFile>> files_;
};

// For every start of a command that writes files, before anything reads
// the files of the working directory: waits its turn (telling `observer`),
// finishes putting in place the set a killed run left half done, then
// removes the temporary files of runs that are gone
// (remove_abandoned_replacements). A journal that is no set's of
// `set_files` (records/set_journal.h), or whose owner could not have made
// those renames, renames nothing: removed where this run's user owns it,
// with a notice returned to be told; one that stays throws
// std::runtime_error naming it. A file error throws std::system_error.
// `folder`: the directory whose files these are; empty, the working
// directory.
std::optional<std::string> finish_interrupted_replacements(
    std::span<const std::string_view> set_files, TurnObserver* observer = nullptr,
    const std::filesystem::path& folder = {});

// The same for a start that only reads the files: never waits (another
// run at work leaves everything to it), never fails; what this run may
// not do stays for a run that may, and a journal refused is told about in
// the notice returned.
std::optional<std::string> tidy_before_reading(std::span<const std::string_view> set_files,
                                               const std::filesystem::path& folder = {});

// The temporary files of dead runs in `folder` (the list's directory, a
// user's own copies) removed, as tidy_before_reading removes them: under
// the directory's lock, where it is free now, and never while a journal
// there may stand for some of them. Never waits, never fails.
void tidy_abandoned_replacements(const std::filesystem::path& folder);

}  // namespace kyn
