// The findings of the list check printed on stdout, each as
// "E-MAIL.KYN:LINE: what is wrong", the form compilers and grep -n use, so
// that an editor can step through them; a finding about the whole list as
// "E-MAIL.KYN: what is wrong".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/list_check.h"

namespace kyn {

class PrintedFindings final : public ListFindings {
 public:
  // `file_name`: the text list as the user would open it.
  explicit PrintedFindings(const std::string& file_name);
  void found(std::int32_t line, std::string_view message) override;
  void found_in_list(std::string_view message) override;

 private:
  std::string file_name_;
};

}  // namespace kyn
