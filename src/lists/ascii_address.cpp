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

constexpr std::size_t kLongestLabel = 63;  // octets, as DNS has it

bool ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string no_ascii_form(int idn2_result) {
  return std::string("its domain has no ASCII form: ") + idna().strerror(idn2_result);
}

// Mail programs hand every domain to IDNA before they send, and it
// refuses a label DNS cannot hold, ASCII or not; an address literal has
// no labels.
bool labels_fit(std::string_view ascii_domain) {
  if (ascii_domain.starts_with('[')) return true;
  for (std::size_t at = 0; at <= ascii_domain.size();) {
    const std::size_t end = std::min(ascii_domain.find('.', at), ascii_domain.size());
    if (end - at > kLongestLabel) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

std::optional<std::string> ascii_domain_fault(std::string_view domain) {
  if (!ascii(domain)) {
    AsciiForm form = ascii_domain(domain);
    if (form.fault.empty()) return std::nullopt;
    return std::move(form.fault);
  }
  if (!labels_fit(domain)) return no_ascii_form(IDN2_TOO_BIG_LABEL);
  return std::nullopt;
}

AsciiForm ascii_domain(std::string_view domain) {
  if (ascii(domain)) {
    if (!labels_fit(domain)) return {{}, no_ascii_form(IDN2_TOO_BIG_LABEL)};
    return {std::string(domain), {}};
  }
  const std::string text(domain);
  const Idna& idn2 = idna();
  char* lookup = nullptr;
  const int result =
      idn2.lookup_u8(reinterpret_cast<const std::uint8_t*>(text.c_str()),
                     reinterpret_cast<std::uint8_t**>(&lookup), IDN2_NONTRANSITIONAL);
  if (result != IDN2_OK) return {{}, no_ascii_form(result)};
  AsciiForm form{lookup, {}};
  idn2.free(lookup);
  return form;
}

AsciiForm ascii_address(std::string_view address) {
  const std::size_t at = address.rfind('@');
  if (at == std::string_view::npos) return {{}, "it holds no \"@\""};
  const std::string_view local = address.substr(0, at);
  if (!ascii(local))
    return {{}, "its local part is not ASCII, which a directory's mail cannot hold"};
  AsciiForm domain = ascii_domain(address.substr(at + 1));
  if (!domain.fault.empty()) return domain;
  return {std::string(local) + "@" + domain.ascii, {}};
}

}  // namespace kyn
