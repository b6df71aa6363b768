/*
 * Fetches blocks of records with pread on a descriptor of its own, so no file position is shared
 * with the RecordFile. The constructor opens the file and sizes one buffer, which every read_block
 * call fills again for find_first.
 */
#include "browse/record_scan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace kyn {

RecordScan::RecordScan(const RecordFile& file)
    : name_(file.path().string()),
      block_(static_cast<std::size_t>(kBlockRecords) * RecordFile::kRecordLength) {
  fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + name_);
}

RecordScan::~RecordScan() {
  if (fd_ >= 0) ::close(fd_);
}

// The view points into block_, so the next call overwrites it. For first 4097 and last 5000 it
// asks for 904 records from offset 4096 * 80 = 327680.
std::string_view RecordScan::read_block(std::int32_t first, std::int32_t last) {
  // Counted in 64 bits, since the + 1 could overflow 32 bits when `last` is near the limit.
  const std::int64_t records =
      std::min<std::int64_t>(kBlockRecords, std::int64_t{last} - first + 1);
  if (records <= 0) return {};
  const std::size_t wanted = static_cast<std::size_t>(records) * RecordFile::kRecordLength;
  const off_t offset = static_cast<off_t>(first - 1) * RecordFile::kRecordLength;
  std::size_t got = 0;
  // pread may deliver less than asked; without the loop find_first would take such a short block
  // for the end of the file.
  while (got < wanted) {
    const ssize_t n = ::pread(fd_, block_.data() + got, wanted - got, offset + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), "cannot read " + name_);
    if (n == 0) break;  // end of the file
    got += static_cast<std::size_t>(n);
  }
  // A piece of a record at the end of the file is no record.
  return {block_.data(), got - got % RecordFile::kRecordLength};
}

}  // namespace kyn
