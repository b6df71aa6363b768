// A sink that keeps the records a source gives, for the readers' tests.
#pragma once

#include <string>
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

}  // namespace kyn::testing
