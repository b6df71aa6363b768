// What the census shows while it works: the observer the screen
// implements, and the one for a census nobody watches.
#pragma once

#include <cstdint>
#include <string_view>

namespace kyn {

class CensusProgress {
 public:
  virtual ~CensusProgress() = default;
  // A department record was added: found at list record `list_record`, it
  // is census record `census_record`, with this 60-byte department field.
  virtual void new_department(std::int32_t list_record, std::int32_t census_record,
                              std::string_view department_field) = 0;
  // The count is done; the sort comes next.
  virtual void counted() {}
  // A sort pass begins; k and m are the compared positions as the previous
  // pass left them (0 and 0 before the first pass).
  virtual void sort_pass(std::int32_t k, std::int32_t m) = 0;
};

class QuietCensusProgress final : public CensusProgress {
 public:
  void new_department(std::int32_t, std::int32_t, std::string_view) override {}
  void sort_pass(std::int32_t, std::int32_t) override {}
};

}  // namespace kyn
