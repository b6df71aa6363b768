// Any bytes as the text list: the list check never fails on them, gives
// its findings in the order of their lines, and writes nothing a terminal
// would take as a control: each message is UTF-8 without C0 or C1 control
// characters, whatever bytes the list quotes.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_workdir.h"
#include "lists/department_table.h"
#include "lists/list_check.h"

namespace {

bool drawn_text(std::string_view message) {
  std::mbstate_t state{};
  for (std::size_t at = 0; at < message.size();) {
    wchar_t c = 0;
    const std::size_t used = std::mbrtowc(&c, message.data() + at, message.size() - at, &state);
    if (used == 0 || used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2))
      return false;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    at += used;
  }
  return true;
}

class OrderedFindings final : public kyn::ListFindings {
 public:
  void found(std::int32_t line, std::string_view message) override {
    if (line < 1 || line < last_line_ || !drawn_text(message)) std::abort();
    last_line_ = line;
  }
  void found_in_list(std::string_view message) override {
    if (!drawn_text(message)) std::abort();
  }

 private:
  std::int32_t last_line_ = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool utf8_locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  if (!utf8_locale) std::abort();
  kyn::fuzz::enter_scratch_directory();
  {
    std::ofstream text("E-MAIL.KYN", std::ios::binary | std::ios::trunc);
    text.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  OrderedFindings findings;
  kyn::check_text_list("E-MAIL.KYN", kyn::built_in_departments(), findings);
  return 0;
}
