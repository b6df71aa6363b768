#include "browse/list_preparation.h"

#include <array>
#include <string>
#include <string_view>

#include "console/colors.h"

namespace kyn {
namespace {

constexpr std::string_view kMakingMessage = "making random access file KYN-LIST.RND...";

// Who to ask for the list, one line each, as the missing-list screen shows it.
constexpr std::array<std::string_view, 7> kContactLines = {
    "Directory keeper",                  // role
    "Staff Information Unit",            // unit
    "Department of Administration",      // department
    "KYN",                               // institution
    "P.O. Box 100, 00100 Example City",  // postal address
    "Exampleland",                       // country
    "staff.directory@adm.kyn.example",   // e-mail address
};

void show_missing_list_screen(Console& console) {
  console.set_color(kLightRed);
  console.put_line("NO E-MAIL.KYN FILE FOUND");
  console.set_color(kBrightWhite);
  console.put_line("THIS TEXT FILE CONTAINS ALL E-MAIL ADDRESSES OF EMPLOYEES AT KYN");
  console.put_line();
  console.put_line("contact:");
  console.put_line();
  for (const std::string_view line : kContactLines) console.put_line(line);
  console.put_line();
  console.read_line("FOR NECESSARY FILES.  HIT ENTER WHEN READY");
}

}  // namespace

bool prepare_list_file(Console& console, ListFile& list) {
  list.open();
  if (holds_a_list(list.length_in_bytes())) return true;

  console.set_color(kBrightWhite + kBlink);
  console.put_line(kMakingMessage);
  if (!make_list_from_text(list)) {
    show_missing_list_screen(console);
    return false;
  }
  console.locate(1, 1);
  console.put_line(std::string(kMakingMessage) + "done");
  return true;
}

}  // namespace kyn
