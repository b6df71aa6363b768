#include "browse/list_too_small_screen.h"

#include <array>
#include <string_view>

#include "console/colors.h"
namespace kyn {
namespace {

// Who hands out the program and its list: a desk and its units, no person.
constexpr std::array<std::string_view, 6> kContact = {
    "Software Distribution Desk",    // who
    "Information Technology Unit",   // unit
    "Department of Administration",  // department
    "KYN",                           // institution
    "P.O. Box 100, 00100 Kynby",     // postal address
    "Finland",                       // country
};

}  // namespace

void show_list_too_small_screen(Console& console, ListFile& list) {
  console.set_color(kYellow);
  console.put_line("VARNOK-D.RND FILE NOT FOUND");
  list.close();
  console.set_color(kBrightWhite);
  console.put_line();
  console.put_line("FULL PROGRAM MAY BE AVAILABLE FROM:");
  console.put_line();
  for (std::string_view line : kContact) console.put_line(line);
  console.put_line();
  console.read_line("HIT ENTER TO RETURN");
}

}  // namespace kyn
