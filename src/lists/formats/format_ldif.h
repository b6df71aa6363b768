// --format ldif: the hits as LDIF (RFC 2849) for an LDAP directory. The
// base DN's own entry first, so that an empty directory takes the whole
// LDIF (one that holds it already answers "Already exists" for it, which
// `ldapadd -c` passes over); one organizational unit per department code
// that has hits, "ou=CODE" under the base DN, then one inetOrgPerson per
// hit, "mail=ADDRESS,ou=CODE,BASE",
// with cn (the name), sn (the surname), mail and ou (the department). A
// value that is not safe as LDIF text is written in base64. A domain with
// national letters goes into "mail" and the DN in its ASCII form, since
// "mail" holds ASCII alone; an address whose local part is not ASCII has no
// such form and is left out, and named. A directory holds one entry per
// DN, letter case aside, so an address met again under the same code, in
// any case, is left out, and named; so is a hit of the empty code, whose
// "ou=" no directory takes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/formats/format_writer.h"

namespace kyn {

class LdifFormat final : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;

  void finish() override;

 private:
  void write_entry(const FormatEntry& entry) override;
  void put_attribute(std::string_view name, std::string_view value);

  std::vector<std::size_t> units_;          // the codes with hits, in the order met
  std::string people_;                      // the people's entries, written after the units
  std::map<std::string, std::string> dns_;  // each DN met, folded: its address
};

// The LDIF entry of the base DN `base`, its object classes chosen by the
// attribute of its first part (dc, o, ou, c, l or st), a "dc" one an
// organisation named `organisation` where that is not empty; nothing for
// another attribute, whose kind of entry is the directory keeper's to
// choose.
std::optional<std::string> ldif_base_entry(const std::string& base,
                                           const std::string& organisation);
// "name: value", or "name:: BASE64" where RFC 2849 asks for it.
std::string ldif_line(std::string_view name, std::string_view value);
// An attribute value as a DN writes it (RFC 4514).
std::string dn_value(std::string_view value);

}  // namespace kyn
