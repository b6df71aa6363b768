// Scans that look at every record of a record file in turn (the text search,
// the letter jump, the department extraction and census). Records are read
// in large blocks, so a pass over a
// long list costs a few hundred reads instead of one per record and
// allocates nothing per record. The searches that look at many records in
// one go see them where they lie in a mapping of the file instead, on a
// few threads for a long list.
// Record numbers count from 1.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "records/parallel_find.h"
#include "records/record_file.h"
#include "records/record_map.h"

namespace kyn {

class RecordScan {
 public:
  static constexpr std::int32_t kBlockRecords = 4096;

  // Reads from the open `file`, which must outlive the scan.
  explicit RecordScan(const RecordFile& file);

  // The first record n, first <= n <= last, that a finder finds, or 0
  // when it finds none; the scan stops at the end of the file. The finder
  // looks at a run of whole records at once: find_in(records) gives the
  // index (from 0) of the first record of the run it finds, or
  // std::string_view::npos. The run is the whole range from the file's
  // mapping, made once for the scan and searched by a few threads at once
  // (so find_in must allow that); where the file cannot be mapped, or was
  // cut short under the mapping, runs are blocks read from the file as it
  // is now.
  template <typename FindIn>
  std::int32_t find_first_in_runs(std::int32_t first, std::int32_t last, FindIn&& find_in) {
    first = std::max(first, 1);
    if (use_map()) {
      const std::size_t index = find_first_in_parallel(map_->records(first, last),
                                                       [this, &find_in](std::string_view records) {
                                                         const std::size_t found = find_in(records);
                                                         map_->let_go_of(records);
                                                         return found;
                                                       });
      if (!map_->lost_bytes())
        return index == std::string_view::npos ? 0 : first + static_cast<std::int32_t>(index);
      map_failed_ = true;
      map_.reset();
    }
    constexpr std::size_t kLength = RecordFile::kRecordLength;
    for (std::int32_t block_first = first; block_first <= last; block_first += kBlockRecords) {
      const std::string_view block = read_block(block_first, last);
      const std::size_t index = find_in(block);
      if (index != std::string_view::npos) return block_first + static_cast<std::int32_t>(index);
      if (block.size() < kBlockRecords * kLength) break;  // end of the file
    }
    return 0;
  }

  // Calls visit(n, record, previous) for every record n from `first` to
  // the end of the file, in order; `previous` is record n - 1, or an
  // empty view for record 1. Both views last only for the call. The records
  // are seen where they lie in the file's mapping where it can be mapped;
  // a file cut short by another program while it is read is a file error,
  // since the records visited may already have been acted on.
  template <typename Visit>
  void for_each_with_previous(std::int32_t first, Visit&& visit) {
    constexpr std::size_t kLength = RecordFile::kRecordLength;
    first = std::max(first, 1);
    if (use_map()) {
      const std::string_view records = map_->records(first > 1 ? first - 1 : 1, kLastRecord);
      std::size_t at = 0;
      std::string_view previous;
      if (first > 1) {
        if (records.size() < 2 * kLength) return;  // record `first` is not there
        previous = records.substr(0, kLength);
        at = kLength;
      }
      for (std::int32_t n = first; at + kLength <= records.size(); ++n, at += kLength) {
        const std::string_view record = records.substr(at, kLength);
        visit(n, record, previous);
        previous = record;
      }
      if (map_->lost_bytes()) throw_cut_short();
      return;
    }
    std::array<char, kLength> previous_record{};
    std::string_view previous;
    if (first > 1) {
      const std::string_view before = read_block(first - 1, first - 1);
      if (before.size() < kLength) return;  // record `first` is not there either
      std::copy(before.begin(), before.end(), previous_record.begin());
      previous = std::string_view(previous_record.data(), kLength);
    }
    for (std::int32_t block_first = first;; block_first += kBlockRecords) {
      const std::string_view block = read_block(block_first, kLastRecord);
      const std::size_t records = block.size() / kLength;
      for (std::size_t i = 0; i < records; ++i) {
        const std::string_view record = block.substr(i * kLength, kLength);
        visit(block_first + static_cast<std::int32_t>(i), record, previous);
        previous = record;
      }
      if (records < static_cast<std::size_t>(kBlockRecords)) return;  // end of the file
      // The block is read anew next time round: keep its last record.
      std::copy(previous.begin(), previous.end(), previous_record.begin());
      previous = std::string_view(previous_record.data(), kLength);
    }
  }

  // Calls visit(n, record, previous, marks) in order for every record n of
  // the file that mark(record) gives marks (non-zero bits) to; `previous`
  // is as for for_each_with_previous. Over the file's mapping mark runs on
  // a few threads at once, so it must allow that, and visit sees only the
  // marked records; where the file cannot be mapped, both run record by
  // record. A file cut short while it is read is a file error.
  template <typename Mark, typename Visit>
  void for_each_marked_with_previous(Mark&& mark, Visit&& visit) {
    constexpr std::size_t kLength = RecordFile::kRecordLength;
    if (!use_map()) {
      for_each_with_previous(
          1, [&](std::int32_t n, std::string_view record, std::string_view previous) {
            if (const std::uint64_t marks = mark(record)) visit(n, record, previous, marks);
          });
      return;
    }
    const std::string_view records = map_->records(1, kLastRecord);
    struct Marked {
      std::uint32_t index;  // within its part
      std::uint64_t marks;
    };
    std::vector<std::vector<Marked>> marked((records.size() / kLength + kRecordsPerPart - 1) /
                                            kRecordsPerPart);
    visit_parts_in_parallel(records, [&](std::size_t part, std::string_view part_records) {
      for (std::size_t at = 0; at + kLength <= part_records.size(); at += kLength) {
        if (const std::uint64_t marks = mark(part_records.substr(at, kLength)))
          marked[part].push_back({static_cast<std::uint32_t>(at / kLength), marks});
      }
    });
    if (map_->lost_bytes()) throw_cut_short();
    for (std::size_t part = 0; part < marked.size(); ++part) {
      for (const Marked& m : marked[part]) {
        const std::size_t index = part * kRecordsPerPart + m.index;
        const std::string_view previous =
            index == 0 ? std::string_view() : records.substr((index - 1) * kLength, kLength);
        visit(static_cast<std::int32_t>(index + 1), records.substr(index * kLength, kLength),
              previous, m.marks);
      }
    }
  }

 private:
  static constexpr std::int32_t kLastRecord = 0x7FFFFFFF;

  // Whole records from `first` on, at most kBlockRecords and none past
  // `last`; fewer at the end of the file.
  std::string_view read_block(std::int32_t first, std::int32_t last);
  // Maps the file on first use; false when it cannot be mapped.
  bool use_map();
  [[noreturn]] void throw_cut_short() const;

  const RecordFile& file_;
  std::vector<char> block_;  // allocated on the first block read
  std::unique_ptr<RecordMap> map_;
  bool map_failed_ = false;
};

}  // namespace kyn
