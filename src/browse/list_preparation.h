// The start of the program as far as the employee list: "KYN-LIST.RND"
// opened and, while it is 5000 bytes or shorter, made from "E-MAIL.KYN"
// with the conversion message; or, when there is no text list, the
// missing-list screen, after which the program ends.
#pragma once

#include "console/console.h"
#include "lists/contact.h"
#include "lists/list_conversion.h"

namespace kyn {

// Opens the list file into `list`, converting the text list while it is
// small. False once the missing-list screen, which names `contact`, has
// been shown and answered: the program ends then, with status 0.
bool prepare_list_file(Console& console, ListFile& list, const Contact& contact);

}  // namespace kyn
