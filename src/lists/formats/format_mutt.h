// --format mutt: one alias per department code that has hits, holding
// that department's addresses, a line each, ready to `source` in a muttrc:
//   alias qrt "Svensson Sven" <sven@qrt.kyn.example>, "Berg Anna" <...>
// The muttrc reader would run a command in backquotes and put in the value
// of a "$NAME", so the list's text can never do either: every "\", "`",
// "$" and "#" of it goes out escaped. An address whose local part mutt
// cannot read as it stands (a quote, a bracket, a backslash in it) goes out
// with that part quoted; one with no form mutt reads is left out of its
// alias, and named, so that the rest of the alias is never lost with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lists/formats/format_writer.h"

namespace kyn {

class MuttFormat final : public FormatWriter {
 public:
  MuttFormat(std::FILE* out, const std::vector<std::string>& codes, const FormatSettings& settings)
      : FormatWriter(out, codes, settings), addresses_(codes.size()) {}

  void finish() override;

 private:
  void write_entry(const FormatEntry& entry) override;

  std::vector<std::string> addresses_;  // for each code: its mailboxes, ", " between
};

// `name` <`address`> as a mailbox of RFC 5322, the name a quoted string.
std::string mailbox(std::string_view name, std::string_view address);
// Text as the muttrc reader takes it back literally.
std::string muttrc_literal(std::string_view text);

}  // namespace kyn
