/*
 * Feeds the scan templates records from a mapping made on first use, or from one block buffer that
 * every read overwrites.
 */
#include "records/record_scan.h"

#include <algorithm>
#include <cerrno>

#include "records/file_error.h"

namespace kyn {

RecordScan::RecordScan(const RecordFile& file) : file_(file) {}

std::string_view RecordScan::read_block(std::int32_t first, std::int32_t last) {
  if (block_.empty())
    block_.resize(static_cast<std::size_t>(kBlockRecords) * RecordFile::kRecordLength);
  // The final block asks only for what remains: first 4097, last 5000 gives 904.
  const auto wanted = static_cast<std::int32_t>(
      std::min<std::int64_t>(kBlockRecords, std::int64_t{last} - first + 1));
  const std::int32_t records = file_.read_records(first, wanted, block_.data());
  return {block_.data(), static_cast<std::size_t>(records) * RecordFile::kRecordLength};
}

bool RecordScan::use_map() {
  // A refusal is remembered, so later calls go straight to block reads.
  if (map_ == nullptr && !map_failed_) {
    map_ = std::make_unique<RecordMap>(file_);
    if (!map_->mapped()) {
      map_failed_ = true;
      map_.reset();
    }
  }
  return map_ != nullptr;
}

void RecordScan::throw_cut_short() const {
  // Lost bytes show up as zeros, not as a failed call, so no errno exists to pass on.
  throw_file_error(EIO, "cannot read (another program cut it short while it was read)",
                   file_.path());
}

}  // namespace kyn
