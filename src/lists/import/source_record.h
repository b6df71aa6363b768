// What every source of an import gives, whatever its kind: records of
// named fields, each field with its values in the order the source holds
// them (an LDAP entry's attributes, a CSV row's columns, a vCard's
// properties), all text in UTF-8. The field mapping (field_mapping.h)
// makes a person of the list from a record.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kyn {

struct SourceField {
  std::string name;  // matched without regard to A-Z letter case
  // Its values are the first `used`; those after are room kept from an
  // earlier record.
  std::vector<std::string> values;
  std::size_t used = 0;
};

struct SourceRecord {
  // Where the record stands in its source, for a message: "row 12",
  // "line 40", a DN.
  std::string origin;
  std::vector<SourceField> fields;

  // The values of the field `name`; none when the record lacks it.
  std::span<const std::string> values_of(std::string_view name) const;
  // Adds `value` to the field `name`, which is made when it is new.
  void add(std::string_view name, std::string value);
  // The same of a value not yet a string of its own: kept in the room an
  // earlier record left, where there is some.
  void add_copy(std::string_view name, std::string_view value);
  // Every value taken away, the fields' names and room kept for the next
  // record of the same source.
  void clear_values();
};

// Hears each record as the source gives it; the record lasts until the
// call returns.
class SourceRecordSink {
 public:
  virtual ~SourceRecordSink() = default;
  // A source whose fields are named once for all records (a CSV header
  // row) names them first, as it wrote them.
  virtual void fields_named(std::span<const std::string> names) { (void)names; }
  virtual void take(const SourceRecord& record) = 0;
  // The source begins again from its first record (a directory server
  // that answers at once only up to a limit is asked again page by page):
  // what was taken so far is forgotten.
  virtual void start_over() = 0;
};

// How far the reading of a source is, for a line that tells the user.
class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  // `records` read so far; `pages` of a directory server's paged answer
  // (0 for a file).
  virtual void read_so_far(std::int64_t records, std::int64_t pages) = 0;
};

class QuietImportProgress final : public ImportProgress {
 public:
  void read_so_far(std::int64_t, std::int64_t) override {}
};

// A source that cannot be read whole: the server cannot be reached, TLS or
// the bind fails, the file is cut short or holds a malformed record. what()
// is the cause, in words for the user; the message names the source before
// it. Nothing is written after it.
class SourceFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws the SourceFault of a file's `line`: "line 12: what".
[[noreturn]] void fail_at_line(std::size_t line, const std::string& what);

}  // namespace kyn
