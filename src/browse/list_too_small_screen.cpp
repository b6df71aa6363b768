/*
 * Puts a notice up in place of the list and blocks on the prompt until the reader answers.
 */
#include "browse/list_too_small_screen.h"

#include "console/colors.h"

namespace kyn {

void show_list_too_small_screen(Console& console, ListFile& list, const Contact& contact) {
  console.set_color(kYellow);
  console.put_line("VARNOK-D.RND FILE NOT FOUND");
  list.close();
  console.set_color(kBrightWhite);
  console.put_line();
  console.put_line("FULL PROGRAM MAY BE AVAILABLE FROM:");
  console.put_line();
  const auto lines = contact_lines(contact);
  // Takes the leading entries, so contact_lines has to put the postal ones first.
  for (std::size_t i = 0; i < kPostalContactLines; ++i) console.put_line(lines[i]);
  console.put_line();
  console.read_line("HIT ENTER TO RETURN");
}

}  // namespace kyn
