// The whole records of a record file mapped read-only, for the time of one
// scan: a scan reads the list where it lies in the page cache instead of
// copying it block by block. The mapping is made of the length the file
// has when the scan starts and is never kept across key presses.
//
// Another program may cut the file short while it is mapped. Touching the
// bytes that are gone would end the program with SIGBUS; instead they read
// as zeros from then on and lost_bytes() says so, and the scan reads the
// file again the ordinary way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/record_file.h"

namespace kyn {

class RecordMap {
 public:
  // Maps the records of `file` (at most its record_count()) that are on
  // disk now. When the system will not map it, mapped() is false and the
  // caller reads the records itself.
  explicit RecordMap(const RecordFile& file);
  ~RecordMap();
  RecordMap(const RecordMap&) = delete;
  RecordMap& operator=(const RecordMap&) = delete;

  bool mapped() const { return mapped_; }
  std::int32_t record_count() const { return record_count_; }
  // The bytes of records first..last, cut to the records mapped; empty
  // when none of them is.
  std::string_view records(std::int32_t first, std::int32_t last) const;
  // True once a read found bytes that the file no longer has.
  bool lost_bytes() const;

  // The pages that wholly hold bytes of `records` (a run of this mapping)
  // are let go of now: a long pass's threads each let go of their parts as
  // they finish them, sharing out the unmapping that would otherwise come
  // all on one thread when the mapping goes (a few ms for a million
  // records). A later read of them maps them again. Callable from several
  // threads at once for runs that do not meet.
  void let_go_of(std::string_view records) const;

 private:
  void unmap();

  const char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::int32_t record_count_ = 0;
  bool mapped_ = false;
};

}  // namespace kyn
