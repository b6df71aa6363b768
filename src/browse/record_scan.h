// Scans that look at every record of a record file in turn (the text search
// and the letter jump). Records are read in large blocks, so a pass over a
// long list costs a few hundred reads instead of one per record and
// allocates nothing per record.
// Record numbers count from 1.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/record_file.h"

namespace kyn {

class RecordScan {
 public:
  static constexpr std::int32_t kBlockRecords = 4096;

  // Reads from the open `file`, which must outlive the scan.
  explicit RecordScan(const RecordFile& file);

  // The first record n, first <= n <= last, whose 80 bytes satisfy
  // `matches`, or 0 when none does. The scan stops at the end of the file.
  template <typename Matches>
  std::int32_t find_first(std::int32_t first, std::int32_t last, Matches&& matches) {
    constexpr std::size_t kLength = RecordFile::kRecordLength;
    for (std::int32_t block_first = first; block_first <= last; block_first += kBlockRecords) {
      const std::string_view block = read_block(block_first, last);
      const std::size_t records = block.size() / kLength;
      for (std::size_t i = 0; i < records; ++i) {
        if (matches(block.substr(i * kLength, kLength))) {
          return block_first + static_cast<std::int32_t>(i);
        }
      }
      if (records < static_cast<std::size_t>(kBlockRecords)) break;  // end of the file
    }
    return 0;
  }

 private:
  // Whole records from `first` on, at most kBlockRecords and none past
  // `last`; fewer at the end of the file.
  std::string_view read_block(std::int32_t first, std::int32_t last);

  const RecordFile& file_;
  std::vector<char> block_;
};

}  // namespace kyn
