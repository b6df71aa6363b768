#include "lists/ascii_address.h"

#include <idn2.h>

#include <algorithm>

#include "lists/loaded_library.h"

namespace kyn {
namespace {

// libidn2 is loaded when a domain first needs its ASCII form;
// KYN_IDN2_SONAME is the library the build found.
struct Idna {
  LoadedLibrary library{KYN_IDN2_SONAME};
  decltype(&idn2_lookup_u8) lookup_u8 =
      library.function<decltype(idn2_lookup_u8)>("idn2_lookup_u8");
  decltype(&idn2_free) free = library.function<decltype(idn2_free)>("idn2_free");
  decltype(&idn2_strerror) strerror = library.function<decltype(idn2_strerror)>("idn2_strerror");
};

const Idna& idna() {
  static const Idna loaded;
  return loaded;
}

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
  const Idna& idn2 = idna();
  char* lookup = nullptr;
  const int result =
      idn2.lookup_u8(reinterpret_cast<const std::uint8_t*>(domain.c_str()),
                     reinterpret_cast<std::uint8_t**>(&lookup), IDN2_NONTRANSITIONAL);
  if (result != IDN2_OK)
    return {{}, std::string("its domain has no ASCII form: ") + idn2.strerror(result)};
  AsciiAddress ascii_form{std::string(local) + "@" + lookup, {}};
  idn2.free(lookup);
  return ascii_form;
}

}  // namespace kyn
