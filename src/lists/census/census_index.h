// The census's lookup of a department code among the departments counted
// so far. A code finds the first department, in the order they were added,
// whose department field begins with the code and one blank. Codes may hold
// blanks and dashes, so "qrt" finds a department "qrt x - ..." added before
// "qrt - ...", and "a - b" finds "a - b c - ...": the index answers those
// exactly as a scan of the fields from the first would, in two hash
// lookups.
#pragma once

#include <cstdint>
#include <string_view>

#include "lists/census/census_departments.h"
#include "lists/census/census_number_table.h"

namespace kyn {

class CensusIndex {
 public:
  static constexpr std::int32_t kNone = CensusNumberTable::kNone;

  // An index of `departments`, whose fields hold its keys; they must
  // outlive the index.
  explicit CensusIndex(const CensusDepartments& departments) : departments_(departments) {}

  // The number (from 0) of the first added department whose field begins
  // with `code` + " ", or kNone.
  std::int32_t find(std::string_view code) const;

  // Adds the last of the departments, all those before it being added; a
  // code that an earlier department answers to stays with that one.
  void add_last();

 private:
  std::string_view field_of(std::int32_t number) const;
  void add_before_inner_blanks(std::int32_t number);
  void add_before_filling(std::int32_t number);

  const CensusDepartments& departments_;
  // Department numbers only, by the keys of lists/census_keys.h; the keys
  // are read from the fields.
  CensusNumberTable before_inner_blank_;
  CensusNumberTable before_filling_;
};

}  // namespace kyn
