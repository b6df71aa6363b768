// The help text: the browser's keys, notes on setting the program up in a
// Windows program group, acknowledgements and the maker's notice. Lines are
// stored without their trailing blanks and padded to the window's width when
// the text is made. Bytes 24 and 25 are the up and down arrows.
#include "widgets/help_text.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace kyn {
namespace {

// A line holding one double bar is drawn as a rule across the full width.
constexpr std::string_view kRule = "\xCD";
// The same byte as the marker above, as a single character to fill a whole line with: the marker
// says which lines are rules, this says what they are drawn with. It is 205 in code page 437, the
// double horizontal line.
constexpr char kRuleByte = '\xCD';

// clang-format off
constexpr std::string_view kHelpLines[] = {
    // 1: The browser keys.
    "                      *  HELP  *",
    "",
    " Scrolling Keys:",
    "   [\x18][\x19] to scroll one line at a time up or down.",
    "   [Page Up][Page Down] scrolls a page (23 lines) up",
    "                        or down.",
    "   [Home] to go to the start of the database.",
    "   [End] to go to the end of the database.",
    "",
    "   [F1] for this help. Scrolling keys work similarly.",
    "",
    "   [F2] to search for a text string in the database,",
    "        but only line by line. If the text string is",
    "        found in the database, then the appropriate",
    "        area is displayed and the text string is shown",
    "        in purple at the bottom of the screen.",
    "",
    "   [Enter] will continue the search for the same text",
    "           string. The search continues to the end of",
    "           the database and then begins again at the",
    "           top of the database until returning to the",
    "           current position. If the text is still not",
    "           found by then, a message is displayed that",
    "           \"No text string was found...\"",
    "           To clear the search text string just press",
    "           [Enter] only.",
    "",
    "   [Esc] to Exit the program.",
    kRule,
    // 30: Setting the program up as an item of a Windows program group.
    "",
    " NOTES ON WINDOWS INSTALLATION:",
    " The complete instructions on",
    " How to install KYN-LIST.EXE in Windows",
    " (Use [Alt]+[Tab] to toggle between this window and",
    " the window used below)",
    "",
    " start Windows",
    " 1a) if you already have a program group skip steps 2",
    "      to 9",
    " 2) click on \"File\" under Program Manager",
    " 3) click on \"New...\"",
    " 4) \"New Program Object\" window is shown",
    " 5) click on \"Program Group\"",
    " 6) \"Program Group Properties\" window is shown",
    " 7) Enter \"KYN-DATA\" (or something similar) in",
    "    \"Description:\" input line",
    " 8) Enter \"KYN-DATA\" (or something similar) in \"Group",
    "    File:\" input line",
    " 9) click \"OK\"",
    " 10) click on \"File\" under Program Manager",
    " 11) click on \"New...\"",
    " 12) \"New Program Object\" window is shown",
    " 13) click on \"Program item\" (should be there",
    "     already)",
    " 14) click \"OK\"",
    " 15) \"Program Item Properties\" window is shown",
    " 16) Enter \"KYN-LIST.EXE\" on the \"Description:\" input",
    "     line",
    " 17) Enter \"c:\\database\\kyn-list.exe\" on the \"Command",
    "     Line:\" input (this assumes you have copy of",
    "     KYN-LIST.EXE in a directory called C:\\DATABASE)",
    "     (another name is ok)",
    " 18) Enter \"c:\\database\" on the \"Working Directory:\"",
    "     input line (KYN-LIST.EXE and any associated files",
    "     must be in this directory).",
    " 19) click on \"Change Icon...\"",
    " 20) click on a nice icon (using scroll bars), click",
    "     \"OK\" to select",
    " 21) click \"OK\" on \"Program Item Properties\" window",
    " 22) use mouse to size and move Program Group box to",
    "     desired place",
    " 23) click on \"Options\" and check \"Save Settings on",
    "     Exit\"",
    " 24) Exit Windows, then start Windows and uncheck",
    "     \"Save Settings on Exit\" (this will keep your",
    "     system stable and the boxes in the right places)",
    "",
    kRule,
    // 79: Thanks for putting the software on the Internet.
    " Many thanks to the Network Group of the KYN Computing",
    " Centre and to the Web Editors of the Information and",
    " Press Office for their help in putting the internal",
    " software of KYN on the Internet. That software, this",
    " program included, can now be found at",
    "   http://www.kyn.example/software/internal/",
    "",
    " More general software from KYN is available at",
    "   http://www.kyn.example/software/general/",
    kRule,
    // 89: The maker's notice and contact.
    " (c) 1996  KYN-LIST.EXE was written and is kept by",
    " the Systems Development Unit",
    " Datacentralen (Computing Centre)",
    " Kyrkmyra Institute for Nature Research (KYN)",
    " Box 4711, S-999 01 Kyrkmyra, Sweden",
    "",
    " E-mail: sysdev@dat.kyn.example",
};
// clang-format on

static_assert(std::size(kHelpLines) == HelpText::kLineCount);
// Checked while compiling because the padding in lines() would otherwise cut a longer line to 55
// characters without a word. A new or changed line that is too wide stops the build instead.
static_assert(std::ranges::all_of(kHelpLines, [](std::string_view text) {
  // The size counts stored bytes, not what is typed in the source: an arrow escape or an escaped
  // quote counts as one. A hex escape takes in every hex digit after it, so the character next to
  // an arrow must not be one; the closing bracket ends it here.
  return text.size() <= HelpText::kLineWidth;
}));

}  // namespace

// Builds a new vector on each call, which the caller owns and may move from, as the popup window
// does. Table order is kept, so line n is element n - 1: scrolled to the end, the window's top
// line is 86 and its tenth row reads element 94, the last one.
std::vector<std::string> HelpText::lines() {
  std::vector<std::string> lines;
  // The count is known from the assertion on the table, so the vector gets its room once and does
  // not move its strings while it grows.
  lines.reserve(kLineCount);
  for (std::string_view text : kHelpLines) {
    if (text == kRule) {
      // Builds the string in place from a count and a character, in that order. Written with
      // braces, the same two values would be taken as a list of two characters.
      lines.emplace_back(kLineWidth, kRuleByte);
    } else {
      // The table's views point at constant literals, so padding needs a copy of its own.
      std::string line(text);
      // "   [Esc] to Exit the program." has 29 characters and gets 26 blanks. The popup window
      // writes new rows over the old ones without clearing them, so a short line would leave the
      // end of the previous one standing.
      line.resize(kLineWidth, ' ');
      // Hands the padded string over without copying it again; `line` is not used after this and
      // the next round makes a new one.
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

}  // namespace kyn
