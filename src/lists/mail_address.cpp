#include "lists/mail_address.h"

#include <algorithm>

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

}  // namespace

std::optional<std::string> mail_address(std::string_view address) {
  const std::size_t at = address.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view local = address.substr(0, at);
  const std::string_view domain = address.substr(at + 1);
  // A domain has no quoted form: mutt would take a "(" for a comment and
  // quietly drop what follows it.
  if (!dot_atom(domain) || local.empty()) return std::nullopt;
  if (dot_atom(local)) return std::string(address);
  return backslash_quoted(local) + "@" + std::string(domain);
}

}  // namespace kyn
