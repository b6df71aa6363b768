// The progress calls of a census as lines of text, so two censuses can be
// compared call by call and a difference shows where it begins.
#pragma once

#include <string>
#include <vector>

#include "lists/census/census_progress.h"

namespace kyn::testing {

class CensusProgressLog : public CensusProgress {
 public:
  void new_department(std::int32_t list_record, std::int32_t census_record,
                      std::string_view department_field) override {
    lines.push_back("new " + std::to_string(list_record) + " " + std::to_string(census_record) +
                    " [" + std::string(department_field) + "]");
  }
  void counted() override { lines.push_back("counted"); }
  void sort_pass(std::int32_t k, std::int32_t m) override {
    lines.push_back("pass " + std::to_string(k) + " " + std::to_string(m));
  }

  std::vector<std::string> lines;
};

}  // namespace kyn::testing
