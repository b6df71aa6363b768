#include "lists/formats/format_mutt.h"

#include "lists/mail_address.h"

namespace kyn {
std::string mailbox(std::string_view name, std::string_view address) {
  std::string box = "\"";
  for (const char c : name) {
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

void MuttFormat::write_entry(const FormatEntry& entry) {
  const std::optional<std::string> address = mail_address(entry.address);
  if (!address) {
    note(entry.address + " (" + entry.name + ") is left out of the alias " +
         std::string(entry.code) + ": mail programs cannot read it as an address");
    return;
  }
  std::string& list = addresses_[entry.code_index];
  if (!list.empty()) list += ", ";
  list += mailbox(entry.name, *address);
}

void MuttFormat::finish() {
  for (std::size_t i = 0; i < code_count(); ++i) {
    if (addresses_[i].empty()) continue;
    // A blank would end the alias's name.
    std::string name;
    for (const char c : muttrc_literal(code(i))) {
      if (c == ' ') name += '\\';
      name += c;
    }
    put("alias " + name + " " + muttrc_literal(addresses_[i]) + "\n");
  }
}

}  // namespace kyn
