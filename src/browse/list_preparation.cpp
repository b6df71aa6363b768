/*
 * Gets the employee list open for reading, making its file first where needed. The user's own copy
 * is checked, and if need be made, before it is opened; the ordinary list is opened first and
 * judged by its length. If the making fails, a screen waits for Enter and the caller gets false.
 */
#include "browse/list_preparation.h"

#include <string>
#include <string_view>

#include "console/colors.h"
#include "widgets/waiting_line.h"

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

bool prepare_list_file(Console& console, ListFile& list, ListLocation& location,
                       const Contact& contact) {
  // The user's own copy is looked at without opening the name it may
  // have: only once found, or made, is there a file to open.
  if (location.own_copy && own_copy_current(location)) {
    list.open(location.list_file);
    return true;
  }
  if (!location.own_copy) {
    list.open(location.list_file);
    if (holds_a_list(list.length_in_bytes())) return true;
  }

  console.set_color(kBrightWhite + kBlink);
  console.put_line(kMakingMessage);
  WaitingLine waiting(console);
  // The ordinary list is made through `list`, already open here; the own copy needs only
  // `location`.
  const bool made = location.own_copy ? make_own_copy(location, &waiting)
                                      : make_list_from_text(list, location.text_list, &waiting);
  if (!made) {
    list.close();
    show_missing_list_screen(console, contact);
    return false;
  }
  // The name is read only now, since making the copy can change the file `location` names.
  if (location.own_copy) list.open(location.list_file);
  // The line break has moved the cursor on, so the whole message is written again with its ending.
  console.locate(1, 1);
  console.put_line(std::string(kMakingMessage) + "done");
  return true;
}

}  // namespace kyn
