#include "lists/mail_address.h"

#include <algorithm>

#include "lists/ascii_address.h"
#include "text/quoted_text.h"

namespace kyn {

namespace {

// RFC 5322's atext, and the bytes of a UTF-8 character beyond ASCII, which
// RFC 6532 lets an atom hold.
bool atom_character(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

// Atoms joined by single dots.
bool dot_atom(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  if (text.find("..") != std::string_view::npos) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '.' || atom_character(c); });
}

bool printable_or_beyond_ascii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x20 && byte != 0x7F) || c == '\t';
}

// A quoted string of RFC 5322 as it stands: in quotes, with no quote
// inside but one behind a backslash.
bool quoted_string_already(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  const std::string_view inside = text.substr(1, text.size() - 2);
  for (std::size_t i = 0; i < inside.size(); ++i) {
    if (!printable_or_beyond_ascii(inside[i])) return false;
    if (inside[i] == '"') return false;
    if (inside[i] == '\\' && (++i == inside.size() || !printable_or_beyond_ascii(inside[i])))
      return false;
  }
  return true;
}

// An address literal: "[", dtext (printable ASCII but "[", "]" and "\"),
// "]".
bool address_literal(std::string_view text) {
  if (text.size() < 3 || text.front() != '[' || text.back() != ']') return false;
  const std::string_view inside = text.substr(1, text.size() - 2);
  return std::all_of(inside.begin(), inside.end(), [](char c) {
    return c > ' ' && c < 0x7F && c != '[' && c != ']' && c != '\\';
  });
}

}  // namespace

// A domain has no quoted form: mutt would take a "(" for a comment and
// quietly drop what follows it. A dot-atom is looked over once, as the
// check does for every address of a list: only a domain beyond ASCII, or
// with a label longer than DNS takes, is handed on to IDNA.
std::optional<std::string> mail_address_fault(std::string_view address) {
  const std::size_t at = address.rfind('@');
  const auto unreadable = [] {
    return std::optional<std::string>("mail programs cannot read it as an address");
  };
  if (at == std::string_view::npos || at == 0) return unreadable();
  const std::string_view domain = address.substr(at + 1);
  if (address_literal(domain)) return std::nullopt;
  bool plain_ascii = true;
  std::size_t label = 0;
  char previous = '.';
  for (const char c : domain) {
    if (c == '.') {
      if (previous == '.') return unreadable();
      label = 0;
    } else {
      if (!atom_character(c)) return unreadable();
      plain_ascii = plain_ascii && static_cast<unsigned char>(c) < 0x80 && ++label <= 63;
    }
    previous = c;
  }
  if (previous == '.') return unreadable();  // empty, or a dot at the end
  if (plain_ascii) return std::nullopt;
  return ascii_domain_fault(domain);
}

MailAddress mail_address(std::string_view address) {
  if (std::optional<std::string> fault = mail_address_fault(address))
    return {{}, std::move(*fault)};
  const std::size_t at = address.rfind('@');
  const std::string_view local = address.substr(0, at);
  if (dot_atom(local) || quoted_string_already(local)) return {std::string(address), {}};
  return {backslash_quoted(local) + "@" + std::string(address.substr(at + 1)), {}};
}

std::string query_address(std::string_view address) {
  const MailAddress mail = mail_address(address);
  if (mail.address.empty()) return std::string(address);
  if (mail.address.front() == '"') return "<" + mail.address + ">";
  return mail.address;
}

}  // namespace kyn
