#include "lists/formats/format_ldif.h"

#include <algorithm>

#include "lists/ascii_address.h"
#include "text/ascii_case.h"
#include "text/base64.h"

namespace kyn {
namespace {

// RFC 2849: a SAFE-STRING is SAFE-CHARs (1-127 but LF and CR), not
// beginning with a blank, ":" or "<". A blank at the end is kept safe too:
// many readers would drop it.
bool safe_ldif_text(std::string_view value) {
  if (value.empty()) return true;
  if (value.front() == ' ' || value.front() == ':' || value.front() == '<') return false;
  if (value.back() == ' ') return false;
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == 0 || byte == '\n' || byte == '\r' || byte > 127;
  });
}

}  // namespace

std::string ldif_line(std::string_view name, std::string_view value) {
  if (safe_ldif_text(value)) return std::string(name) + ": " + std::string(value) + "\n";
  return std::string(name) + ":: " + base64(value) + "\n";
}

std::string dn_value(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const bool special = std::string_view(",+\"\\<>;=").find(c) != std::string_view::npos ||
                         (i == 0 && (c == ' ' || c == '#')) || (i + 1 == value.size() && c == ' ');
    if (special) out += '\\';
    out += c;
  }
  return out;
}

void LdifFormat::put_attribute(std::string_view name, std::string_view value) {
  people_ += ldif_line(name, value);
}

void LdifFormat::write_entry(const FormatEntry& entry) {
  const AsciiAddress address = ascii_address(entry.address);
  if (address.address.empty()) {
    note(entry.address + " (" + entry.name + ") is left out of the LDIF: " + address.fault);
    return;
  }
  const std::string unit = "ou=" + dn_value(entry.code) + "," + settings().ldap_base;
  const std::string dn = "mail=" + dn_value(address.address) + "," + unit;
  // A directory compares the address and the code without regard to case.
  const auto [first, taken] = dns_.emplace(fold_ascii_case(dn), entry.address);
  if (!taken) {
    note(entry.address + " (" + entry.name + ") is left out of the LDIF: its DN is that of " +
         first->second + ", met before");
    return;
  }
  if (std::find(units_.begin(), units_.end(), entry.code_index) == units_.end())
    units_.push_back(entry.code_index);
  const std::string& name = entry.name.empty() ? entry.address : entry.name;
  const std::string_view surname = name_parts(name).surname;
  people_ += "\n";
  put_attribute("dn", dn);
  for (const char* object_class : {"top", "person", "organizationalPerson", "inetOrgPerson"})
    put_attribute("objectClass", object_class);
  put_attribute("cn", name);
  put_attribute("sn", surname);
  put_attribute("mail", address.address);
  if (!entry.department.empty()) put_attribute("ou", entry.department);
}

void LdifFormat::finish() {
  if (units_.empty()) return;
  put("version: 1\n");
  for (const std::size_t unit : units_) {
    const std::string_view unit_code = code(unit);
    put("\n");
    put(ldif_line("dn", "ou=" + dn_value(unit_code) + "," + settings().ldap_base));
    put(ldif_line("objectClass", "top"));
    put(ldif_line("objectClass", "organizationalUnit"));
    put(ldif_line("ou", unit_code));
  }
  put(people_);
}

}  // namespace kyn
