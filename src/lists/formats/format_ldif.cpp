#include "lists/formats/format_ldif.h"

#include <algorithm>

#include "lists/ascii_address.h"
#include "lists/ldap_dn_check.h"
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

// The object classes of an entry that its first attribute names, as the
// core and cosine schemas of every LDAP server have them: a DN's part
// "dc=kyn" is a domain's component, "o=KYN" an organisation, and so on.
// For "dc", an organisation where there is a name for it (as a directory
// is mostly set up), a plain domain otherwise.
std::vector<std::string_view> object_classes_of(std::string_view type, bool named_organisation) {
  const std::string folded = fold_ascii_case(type);
  if (folded == "dc") {
    if (named_organisation) return {"top", "dcObject", "organization"};
    return {"top", "domain"};
  }
  if (folded == "o") return {"top", "organization"};
  if (folded == "ou") return {"top", "organizationalUnit"};
  if (folded == "c") return {"top", "country"};
  if (folded == "l" || folded == "st") return {"top", "locality"};
  return {};
}

bool holds_type(const std::vector<DnAttribute>& attributes, std::string_view type) {
  return std::any_of(attributes.begin(), attributes.end(), [&](const DnAttribute& attribute) {
    return fold_ascii_case(attribute.type) == type;
  });
}

}  // namespace

std::optional<std::string> ldif_base_entry(const std::string& base,
                                           const std::string& organisation) {
  const std::optional<std::vector<DnAttribute>> part = first_dn_part(base);
  if (!part || part->empty()) return std::nullopt;
  const bool names_organisation = !organisation.empty() && !holds_type(*part, "o");
  const std::vector<std::string_view> classes =
      object_classes_of(part->front().type, names_organisation);
  if (classes.empty()) return std::nullopt;
  std::string entry = ldif_line("dn", base);
  for (const std::string_view object_class : classes)
    entry += ldif_line("objectClass", object_class);
  for (const DnAttribute& attribute : *part) entry += ldif_line(attribute.type, attribute.value);
  if (classes.back() == "organization" && names_organisation) entry += ldif_line("o", organisation);
  return entry;
}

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
  if (entry.code.empty()) {
    note(entry.address + " (" + entry.name +
         ") is left out of the LDIF: its department code is empty, and a directory takes no "
         "entry whose DN holds an empty value (\"ou=\")");
    return;
  }
  const AsciiForm address = ascii_address(entry.address);
  if (address.ascii.empty()) {
    note(entry.address + " (" + entry.name + ") is left out of the LDIF: " + address.fault);
    return;
  }
  const std::string unit = "ou=" + dn_value(entry.code) + "," + settings().ldap_base;
  const std::string dn = "mail=" + dn_value(address.ascii) + "," + unit;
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
  put_attribute("mail", address.ascii);
  if (!entry.department.empty()) put_attribute("ou", entry.department);
}

void LdifFormat::finish() {
  if (units_.empty()) return;
  put("version: 1\n");
  // The base first, so that the LDIF loads into an empty directory too.
  if (const std::optional<std::string> base =
          ldif_base_entry(settings().ldap_base, settings().organisation)) {
    put("\n");
    put(*base);
  } else {
    note("the LDIF holds no entry of the base " + settings().ldap_base +
         ": it names no kind of entry by its first attribute (dc, o, ou, c, l or st), so the "
         "directory must hold it already");
  }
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
