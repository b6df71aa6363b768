/*
 * Reads a run of records into one reused block and returns a view into it, so the next read_block
 * overwrites what an earlier view shows.
 */
#include "core/record_scan.h"

#include <algorithm>

namespace kyn {

RecordScan::RecordScan(const RecordFile& file)
    : file_(file), block_(static_cast<std::size_t>(kBlockRecords) * RecordFile::kRecordLength) {}

std::string_view RecordScan::read_block(std::int32_t first, std::int32_t last) {
  // Counted in 64 bits, as last - first + 1 can exceed 32.
  const auto wanted = static_cast<std::int32_t>(
      std::min<std::int64_t>(kBlockRecords, std::int64_t{last} - first + 1));
  const std::int32_t records = file_.read_records(first, wanted, block_.data());
  return {block_.data(), static_cast<std::size_t>(records) * RecordFile::kRecordLength};
}

}  // namespace kyn
