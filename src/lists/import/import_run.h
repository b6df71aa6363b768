// kyn-list --import SOURCE: E-MAIL.KYN made afresh from the organisation's
// own source and put in place together with a KYN-LIST.RND made from it,
// as one set of files (records/file_set.h), so that no screen or command
// sees the one without the other.
//
// The source's people, each made an entry by the field mapping, go in the
// order of the letter jump and the organisation's language between
// today's heading (lines 1-23, byte for byte; made from the settings'
// contact where there is none) and closing lines, in the encoding and
// line ends today's list is saved in. A person the list cannot hold
// (without an address, an address twice) is named and left out; a
// department code the table does not know is named with the names the
// source gives it, as lines for [departments].
//
// A source that gives no people, or fewer than half of today's, is
// refused unless forced; one that cannot be read whole writes nothing.
// An import that changes nothing touches neither file.
#pragma once

#include <stdexcept>
#include <string>

#include "lists/import/source_record.h"
#include "lists/settings.h"
#include "records/directory_lock.h"

namespace kyn {

struct ImportRequest {
  std::string source;  // empty: the settings' [import] source
  bool dry_run = false;
  bool force = false;
};

// What the import says as it goes.
class ImportReport {
 public:
  virtual ~ImportReport() = default;
  // A message for the user: a person left out, a code not known.
  virtual void notice(const std::string& message) = 0;
  // Lines to paste into the settings file, as they stand.
  virtual void settings_lines(const std::string& lines) = 0;
  // A line of the answer: a change of a dry run, the count at the end.
  virtual void answer(const std::string& line) = 0;
};

enum class ImportOutcome {
  kWritten,             // E-MAIL.KYN and KYN-LIST.RND put in place (or the latter alone)
  kUnchanged,           // both left as they were
  kWouldChange,         // a dry run that found changes
  kWouldChangeNothing,  // a dry run that found none
};

// A source that cannot be read whole, or is refused: what() names the
// source and why. Nothing was written.
class ImportFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No source named, on the command line or in the settings.
class ImportWithoutSource : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ImportFailed, ImportWithoutSource, or std::system_error for a
// file of the list that cannot be read or written (naming it).
ImportOutcome run_import(const ImportRequest& request, const Settings& settings,
                         ImportReport& report, ImportProgress& progress,
                         TurnObserver* turn = nullptr);

}  // namespace kyn
