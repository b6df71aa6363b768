/*
 * Opens the list file and, when it is too short to hold a list, makes it from the text list, or
 * shows a contact screen and reports failure.
 */
#include "browse/list_preparation.h"

#include <string>
#include <string_view>

#include "console/colors.h"

namespace kyn {
namespace {

constexpr std::string_view kMakingMessage = "making random access file KYN-LIST.RND...";

void show_missing_list_screen(Console& console, const Contact& contact) {
  console.set_color(kLightRed);
  console.put_line("NO E-MAIL.KYN FILE FOUND");
  console.set_color(kBrightWhite);
  console.put_line("THIS TEXT FILE CONTAINS ALL E-MAIL ADDRESSES OF EMPLOYEES AT KYN");
  console.put_line();
  console.put_line("contact:");
  console.put_line();
  for (const std::string_view line : contact_lines(contact)) console.put_line(line);
  console.put_line();
  console.read_line("FOR NECESSARY FILES.  HIT ENTER WHEN READY");
}

}  // namespace

// False comes back only after the user has answered the missing-list screen, so the caller need
// not show a message of its own.
bool prepare_list_file(Console& console, ListFile& list, const Contact& contact) {
  list.open();
  if (holds_a_list(list.length_in_bytes())) return true;

  console.set_color(kBrightWhite + kBlink);
  console.put_line(kMakingMessage);
  if (!make_list_from_text(list)) {
    show_missing_list_screen(console, contact);
    return false;
  }
  // Writes over the first message, which works only if the cursor was at the top left on entry.
  console.locate(1, 1);
  console.put_line(std::string(kMakingMessage) + "done");
  return true;
}

}  // namespace kyn
