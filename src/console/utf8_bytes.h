// The bytes a terminal layer reads where the locale gives them no meaning
// (the C or POSIX locale, with no UTF-8 locale to switch to), put together
// into characters: curses cannot, and waits for ever on a byte beyond
// ASCII. A well-formed UTF-8 character, which nearly every terminal sends
// today, is that character; any other byte is the character of its own
// number, as a Latin-1 terminal means it.
#pragma once

#include <string>

namespace kyn {

class Utf8Bytes {
 public:
  // The characters `byte` completes, in order; none while it only begins
  // one or goes on with it.
  std::u32string take(unsigned char byte);
  // What is held when nothing more comes: each byte as itself.
  std::u32string flush();
  bool holding() const { return !held_.empty(); }

 private:
  std::string held_;
};

}  // namespace kyn
