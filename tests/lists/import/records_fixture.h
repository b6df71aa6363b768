// A sink that keeps the records a source gives, and a reader run on a
// text into it, for the readers' tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lists/import/source_record.h"

namespace kyn::testing {

class KeptRecords final : public SourceRecordSink {
 public:
  void fields_named(std::span<const std::string> names) override {
    header.assign(names.begin(), names.end());
  }
  void take(const SourceRecord& record) override { records.push_back(record); }
  void start_over() override { records.clear(); }

  // The first value of `field` in record `n`, or "(none)".
  std::string first(std::size_t n, std::string_view field) const {
    if (n >= records.size()) return "(no record)";
    const auto values = records[n].values_of(field);
    return values.empty() ? "(none)" : values.front();
  }

  std::vector<std::string> header;
  std::vector<SourceRecord> records;
};

// A reader of a source's text (read_csv, read_vcards).
using SourceReader = void (*)(std::string_view, SourceRecordSink&, ImportProgress&);

inline KeptRecords read_with(SourceReader reader, std::string_view text) {
  KeptRecords kept;
  QuietImportProgress quiet;
  reader(text, kept, quiet);
  return kept;
}

// `reader` refuses `text` with a SourceFault whose message holds `said`.
inline void expect_fault(SourceReader reader, std::string_view text, std::string_view said) {
  try {
    read_with(reader, text);
    ADD_FAILURE() << "no fault";
  } catch (const SourceFault& fault) {
    EXPECT_NE(std::string_view(fault.what()).find(said), std::string_view::npos) << fault.what();
  }
}

}  // namespace kyn::testing
