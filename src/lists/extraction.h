// The department extraction without a screen: every record of the employee
// list that holds one of the patterns "@" + code + "." is a hit, handed
// with the record before it to each of the extraction's writers (its
// files, a format on stdout, the lines a screen shows as they are found).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_conversion.h"
#include "records/directory_lock.h"

namespace kyn {

struct ExtractionHit {
  std::string_view record;    // the 80-byte record that holds the pattern
  std::string_view previous;  // the record before it; 80 blanks before record 1
  std::size_t code_index;     // which of the codes, in the order given
};

// Takes the hits of one extraction, in the order of the list; for a record
// holding several patterns, one hit per pattern in the order of the codes.
class ExtractionWriter {
 public:
  virtual ~ExtractionWriter() = default;
  virtual void write_hit(const ExtractionHit& hit) = 0;
  // The scan is complete: the last hits are handed on.
  virtual void finish() {}
};

// The whole extraction as the screens and the commands make it: the scan,
// with the three result files written whole under temporary names and put
// in place together only once it is complete, besides `others`. An error
// (a full disk) throws std::system_error naming the file and leaves the
// earlier files as they were. `turn` hears of a wait for another run
// putting files in place in the directory. The list read is `list_file`;
// the result files go in the working directory. Returns the number of hits.
std::int32_t extract_departments(const std::vector<std::string>& codes,
                                 const std::vector<ExtractionWriter*>& others = {},
                                 TurnObserver* turn = nullptr,
                                 const std::filesystem::path& list_file = kListFileName);

}  // namespace kyn
