#include "lists/formats/format_mutt.h"

#include <set>

#include "lists/mail_address.h"
#include "text/ascii_case.h"
#include "text/quoted_text.h"

namespace kyn {

std::string mailbox(std::string_view name, std::string_view address) {
  return backslash_quoted(name) + " <" + std::string(address) + ">";
}

std::string muttrc_literal(std::string_view text) {
  std::string literal;
  for (const char c : text) {
    if (c == '\\' || c == '`' || c == '$' || c == '#' || c == '\'' || c == ';') literal += '\\';
    literal += c;
  }
  return literal;
}

namespace {

// A name as the muttrc reader takes it back as one word.
std::string alias_name(std::string_view text) {
  std::string name;
  for (const char c : muttrc_literal(text)) {
    if (c == ' ') name += '\\';  // a blank would end the name
    name += c;
  }
  return name;
}

// A person's alias: the code, "-" and the local part, with what is no
// letter, digit, ".", "+", "-" or "_" made "_".
std::string person_alias(std::string_view code, std::string_view address) {
  std::string name(code);
  name += '-';
  for (const char c : address.substr(0, address.rfind('@'))) {
    const bool kept = static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') ||
                      (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view(".+-_").find(c) != std::string_view::npos;
    name += kept ? c : '_';
  }
  return name;
}

}  // namespace

void MuttFormat::write_entry(const FormatEntry& entry) {
  const MailAddress address = mail_address(entry.address);
  if (address.address.empty()) {
    note(entry.address + " (" + entry.name + ") is left out of the alias " +
         std::string(entry.code) + ": " + address.fault);
    return;
  }
  people_[entry.code_index].push_back(
      {person_alias(entry.code, entry.address), mailbox(entry.name, address.address)});
}

void MuttFormat::finish() {
  // mutt finds an alias by its name in any letter case: each is another.
  std::set<std::string> taken;
  for (std::size_t i = 0; i < code_count(); ++i)
    if (!people_[i].empty()) taken.insert(fold_ascii_case(code(i)));
  for (std::size_t i = 0; i < code_count(); ++i) {
    if (people_[i].empty()) continue;
    std::string list;
    for (const Person& person : people_[i]) list += (list.empty() ? "" : ", ") + person.mailbox;
    put("alias " + alias_name(code(i)) + " " + muttrc_literal(list) + "\n");
    for (const Person& person : people_[i]) {
      std::string name = person.alias;
      for (int n = 2; !taken.insert(fold_ascii_case(name)).second; ++n)
        name = person.alias + "-" + std::to_string(n);
      put("alias " + alias_name(name) + " " + muttrc_literal(person.mailbox) + "\n");
    }
  }
}

}  // namespace kyn
