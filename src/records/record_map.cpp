// The mapping is made through the record file's own descriptor, so a scan
// reads the very file the screen reads record by record, even when another
// program has since put a new file under its name.
#include "records/record_map.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <limits>

namespace kyn {
namespace {

constexpr std::size_t kRecordLength = RecordFile::kRecordLength;

// The one mapping a SIGBUS is caught for. Scans run one at a time; a map
// asked for while another is guarded is refused, and its caller reads the
// records instead.
struct BusErrorGuard {
  char* begin = nullptr;
  std::size_t size = 0;
  std::uintptr_t page_mask = 0;
  volatile std::sig_atomic_t lost = 0;
  struct sigaction previous {};
};

BusErrorGuard guard;

// A read beyond the new end of a file cut short under the mapping. Zero
// pages put over the rest of the mapping let the read that faulted, and
// every later one, go on; the scan learns of it from lost_bytes().
void on_bus_error(int signal_number, siginfo_t* info, void*) {
  char* const address = static_cast<char*>(info->si_addr);
  const bool from_map = info->si_code > 0 && guard.begin != nullptr && address >= guard.begin &&
                        address < guard.begin + guard.size;
  if (from_map) {
    char* const page =
        reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(address) & guard.page_mask);
    const std::size_t rest = static_cast<std::size_t>(guard.begin + guard.size - page);
    if (::mmap(page, rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      guard.lost = 1;
      return;
    }
  }
  // Not a read of the mapping: the action in force before takes it over,
  // as if this handler had never been there. A fault comes again when the
  // access is retried; a signal sent by a process is sent once more.
  ::sigaction(SIGBUS, &guard.previous, nullptr);
  if (info->si_code <= 0) ::raise(signal_number);
}

bool install_guard(char* begin, std::size_t size) {
  if (guard.begin != nullptr) return false;
  guard.page_mask = ~(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1);
  guard.size = size;
  guard.lost = 0;
  guard.begin = begin;
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  if (::sigaction(SIGBUS, &action, &guard.previous) == 0) return true;
  guard.begin = nullptr;
  return false;
}

void remove_guard() {
  ::sigaction(SIGBUS, &guard.previous, nullptr);
  guard.begin = nullptr;
}

}  // namespace

RecordMap::RecordMap(const RecordFile& file) {
  const int fd = file.descriptor();
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const std::int64_t on_disk = status.st_size / static_cast<std::int64_t>(kRecordLength);
    const auto count =
        static_cast<std::int32_t>(std::min<std::int64_t>(on_disk, file.record_count()));
    const std::uint64_t size = static_cast<std::uint64_t>(count) * kRecordLength;
    if (count <= 0) {
      mapped_ = true;  // nothing to map: a scan finds no record
    } else if (size <= std::numeric_limits<std::size_t>::max()) {
      void* const bytes =
          ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
      if (bytes != MAP_FAILED) {
        bytes_ = static_cast<const char*>(bytes);
        size_ = static_cast<std::size_t>(size);
        record_count_ = count;
        mapped_ = install_guard(static_cast<char*>(bytes), size_);
        if (!mapped_) unmap();
      }
    }
  }
}

RecordMap::~RecordMap() {
  if (bytes_ == nullptr) return;
  remove_guard();
  unmap();
}

void RecordMap::unmap() {
  ::munmap(const_cast<char*>(bytes_), size_);
  bytes_ = nullptr;
  size_ = 0;
  record_count_ = 0;
}

std::string_view RecordMap::records(std::int32_t first, std::int32_t last) const {
  first = std::max(first, 1);
  last = std::min(last, record_count_);
  if (first > last) return {};
  const auto offset = static_cast<std::size_t>(first - 1) * kRecordLength;
  const auto size = static_cast<std::size_t>(last - first + 1) * kRecordLength;
  return {bytes_ + offset, size};
}

// MADV_DONTNEED on a shared mapping of a file only takes the pages out of
// this process's page tables; the file and the page cache are untouched.
void RecordMap::let_go_of(std::string_view records) const {
  if (bytes_ == nullptr || records.empty() || records.data() < bytes_ ||
      records.data() + records.size() > bytes_ + size_)
    return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(records.data());
  const std::uintptr_t first_page = (begin + page - 1) / page * page;
  const std::uintptr_t end_page = (begin + records.size()) / page * page;
  if (end_page > first_page)
    ::madvise(reinterpret_cast<void*>(first_page), end_page - first_page, MADV_DONTNEED);
}

bool RecordMap::lost_bytes() const {
  return bytes_ != nullptr && guard.lost != 0;
}

}  // namespace kyn
