// The extraction's three result files, one writer each: "KYN-DEPT.CC" (the
// addresses, three to a line, ready for a mail's CC line), "KYN-DEPT.LST"
// (each hit's two lines as text) and "KYN-DEPT.RND" (each hit's two
// records). They are written under temporary names and put in place by
// `commit`, together: the three in place are always of one extraction.
#pragma once

#include <cstdint>
#include <vector>

#include "lists/extraction.h"
#include "lists/set_files.h"
#include "records/file_set.h"
#include "records/replacement_file.h"

namespace kyn {

inline constexpr const char* kAddressListName = "KYN-DEPT.CC";
inline constexpr const char* kExtractTextName = "KYN-DEPT.LST";
inline constexpr const char* kExtractRecordsName = "KYN-DEPT.RND";
static_assert(is_set_file_name(kAddressListName) && is_set_file_name(kExtractTextName) &&
                  is_set_file_name(kExtractRecordsName),
              "a set's journal may put the extraction's files in place");

// "KYN-DEPT.CC": every address without its blanks, followed by ", ", and a
// line end after every third.
class AddressListWriter final : public ExtractionWriter {
 public:
  explicit AddressListWriter(ReplacementFile& file) : file_(file) {}
  void write_hit(const ExtractionHit& hit) override;

 private:
  ReplacementFile& file_;
  std::int32_t hits_ = 0;
};

// "KYN-DEPT.LST": the record before the hit and the hit, each as a line of
// text without its trailing blanks.
class ExtractTextWriter final : public ExtractionWriter {
 public:
  explicit ExtractTextWriter(ReplacementFile& file) : file_(file) {}
  void write_hit(const ExtractionHit& hit) override;

 private:
  ReplacementFile& file_;
};

// "KYN-DEPT.RND": the record before the hit and the hit, as records.
class ExtractRecordsWriter final : public ExtractionWriter {
 public:
  explicit ExtractRecordsWriter(ReplacementFile& file) : file_(file) {}
  void write_hit(const ExtractionHit& hit) override;

 private:
  ReplacementFile& file_;
};

// The three together.
class ExtractionFiles {
 public:
  std::vector<ExtractionWriter*> writers() { return {&addresses_, &text_, &records_}; }
  // The scan is complete: the files go to the disk, then into place, as a
  // set; `observer` hears of a wait for another run.
  void commit(TurnObserver* observer) { files_.commit(observer); }

 private:
  ReplacementSet files_{set_file_names()};
  AddressListWriter addresses_{files_.add(kAddressListName)};
  ExtractTextWriter text_{files_.add(kExtractTextName)};
  ExtractRecordsWriter records_{files_.add(kExtractRecordsName)};
};

}  // namespace kyn
