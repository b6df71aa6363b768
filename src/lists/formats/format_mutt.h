// --format mutt: one alias per department code that has hits, holding
// that department's addresses, each followed by an alias of each of its
// people ("code-localpart", made another where two would meet), a line
// each, ready to `source` in a muttrc:
//   alias qrt "Svensson Sven" <sven@qrt.kyn.example>, "Berg Anna" <...>
//   alias qrt-sven "Svensson Sven" <sven@qrt.kyn.example>
//   alias qrt-anna "Berg Anna" <anna@qrt.kyn.example>
// A person's own alias is what tools that read one address an alias
// (lbdb's) find the person by.
// The muttrc reader would run a command in backquotes and put in the value
// of a "$NAME", so the list's text can never do either: every "\", "`",
// "$" and "#" of it goes out escaped. An address whose local part mutt
// cannot read as it stands (a quote, a bracket, a backslash in it) goes out
// with that part quoted (one quoted already as it is); one with no form
// mutt reads, or whose domain has no ASCII form (mutt refuses the whole
// alias then, "Bad IDN"), is left out of its alias, and named, so that the
// rest of the alias is never lost with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lists/formats/format_writer.h"

namespace kyn {

class MuttFormat final : public FormatWriter {
 public:
  MuttFormat(std::FILE* out, const std::vector<std::string>& codes, const FormatSettings& settings)
      : FormatWriter(out, codes, settings), people_(codes.size()) {}

  void finish() override;

 private:
  void write_entry(const FormatEntry& entry) override;

  struct Person {
    std::string alias;    // before it is made another
    std::string mailbox;  // as an address header writes it
  };
  std::vector<std::vector<Person>> people_;  // for each code
};

// `name` <`address`> as a mailbox of RFC 5322, the name a quoted string.
std::string mailbox(std::string_view name, std::string_view address);
// Text as the muttrc reader takes it back literally.
std::string muttrc_literal(std::string_view text);

}  // namespace kyn
