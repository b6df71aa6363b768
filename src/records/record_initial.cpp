#include "records/record_initial.h"

#include "records/record_file.h"

namespace kyn {

std::size_t first_record_beginning_with(std::string_view records, char initial) {
  constexpr std::size_t kLength = RecordFile::kRecordLength;
  const std::size_t count = records.size() / kLength;
  const char* const bytes = records.data();
  std::size_t n = 0;
  // Four records a round with one branch: the loads do not wait on the
  // comparisons before them.
  for (; n + 4 <= count; n += 4) {
    const char* const at = bytes + n * kLength;
    if ((at[0] == initial) | (at[kLength] == initial) | (at[2 * kLength] == initial) |
        (at[3 * kLength] == initial))
      break;
  }
  for (; n < count; ++n)
    if (bytes[n * kLength] == initial) return n;
  return std::string_view::npos;
}

}  // namespace kyn
