#include "lists/ascii_address.h"

#include <idn2.h>

#include <algorithm>

namespace kyn {
namespace {

bool ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

AsciiAddress ascii_address(std::string_view address) {
  if (ascii(address)) return {std::string(address), {}};
  const std::size_t at = address.rfind('@');
  const std::string_view local = address.substr(0, at == std::string_view::npos ? 0 : at);
  if (at == std::string_view::npos || !ascii(local))
    return {{}, "its local part is not ASCII, which a directory's mail cannot hold"};
  const std::string domain(address.substr(at + 1));
  char* lookup = nullptr;
  const int result =
      idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(domain.c_str()),
                     reinterpret_cast<std::uint8_t**>(&lookup), IDN2_NONTRANSITIONAL);
  if (result != IDN2_OK)
    return {{}, std::string("its domain has no ASCII form: ") + idn2_strerror(result)};
  AsciiAddress ascii_form{std::string(local) + "@" + lookup, {}};
  idn2_free(lookup);
  return ascii_form;
}

}  // namespace kyn
