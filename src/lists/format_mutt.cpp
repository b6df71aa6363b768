/*
 * Gathers the hits as mailboxes, one comma-separated list per code, and puts nothing out until
 * finish writes an alias line for each code that has any.
 */
#include "lists/format_mutt.h"

#include <algorithm>

#include "text/cp437.h"

namespace kyn {

std::string mailbox(std::string_view name, std::string_view address) {
  std::string box = "\"";
  for (const char c : name) {
    // A quote or backslash would end or bend the quoted name: a"b becomes "a\"b".
    if (c == '"' || c == '\\') box += '\\';
    box += c;
  }
  box += "\" <";
  box += address;
  box += '>';
  return box;
}

std::string muttrc_literal(std::string_view text) {
  std::string literal;
  for (const char c : text) {
    if (c == '\\' || c == '`' || c == '$' || c == '#' || c == '\'' || c == ';') literal += '\\';
    literal += c;
  }
  return literal;
}

MuttFormat::MuttFormat(std::FILE* out, const std::vector<std::string>& codes)
    : FormatWriter(out, codes), addresses_(codes.size()) {
  for (const std::string& code : codes) codes_.push_back(cp437::to_utf8(code));
}

void MuttFormat::write_entry(const FormatEntry& entry) {
  // Entries carry their code in UTF-8, hence the search in the converted codes_. A code given
  // twice finds its first place.
  const auto at = std::find(codes_.begin(), codes_.end(), entry.code) - codes_.begin();
  std::string& list = addresses_[static_cast<std::size_t>(at)];
  if (!list.empty()) list += ", ";
  list += mailbox(entry.name, entry.address);
}

void MuttFormat::finish() {
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    // No hits, or a later place of a repeated code.
    if (addresses_[i].empty()) continue;
    // A blank would end the alias's name.
    std::string name;
    for (const char c : muttrc_literal(codes_[i]))
      name += c == ' ' ? std::string("\\ ") : std::string(1, c);
    put("alias " + name + " " + muttrc_literal(addresses_[i]) + "\n");
  }
}

}  // namespace kyn
