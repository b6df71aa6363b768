// The departments of a census in the order of their records: each
// department's 60-byte field and its count. The fields lie back to back in
// one block, since they are all of one length; a field of its own on the
// heap would cost more than the field itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kyn {

inline constexpr std::size_t kDepartmentFieldLength = 60;

class CensusDepartments {
 public:
  std::size_t size() const { return counts_.size(); }
  bool empty() const { return counts_.empty(); }

  // The 60-byte department field of department d (from 0); the view lasts
  // until the next department is added.
  std::string_view field(std::size_t d) const {
    return std::string_view(fields_).substr(d * kDepartmentFieldLength, kDepartmentFieldLength);
  }
  std::int32_t count(std::size_t d) const { return counts_[d]; }

  // Adds a department behind the others: `field` cut to 60 bytes or filled
  // up with blanks, and its count.
  void add(std::string_view field, std::int32_t count);

  void count_one_more(std::size_t d) { ++counts_[d]; }
  void count_more(std::size_t d, std::int32_t more) { counts_[d] += more; }

  // Departments a and b change places, fields and counts.
  void exchange(std::size_t a, std::size_t b);

 private:
  std::string fields_;
  std::vector<std::int32_t> counts_;
};

}  // namespace kyn
