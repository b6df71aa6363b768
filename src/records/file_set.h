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

#include <memory>
#include <string_view>
#include <vector>

#include "records/directory_lock.h"
#include "records/replacement_file.h"

namespace kyn {

class ReplacementSet {
 public:
  // A file of the set, written as any ReplacementFile; every file of a set
  // lies in one directory, and the set puts its files in place in the
  // order they were added.
  ReplacementFile& add(std::string_view name);

  // Puts the set in place, telling `observer` when it waits for another
  // run. A failure before the first rename (a full disk, a directory in a
  // file's place) leaves every earlier file as it was.
  void commit(TurnObserver* observer = nullptr);

 private:
  std::vector<std::unique_ptr<ReplacementFile>> files_;
};

// For every start of the program, before anything reads the files of the
// working directory: finishes putting in place the set a killed run left
// half done, then removes the temporary files of runs that are gone
// (remove_abandoned_replacements).
void finish_interrupted_replacements(TurnObserver* observer = nullptr);

}  // namespace kyn
