// The start of the program as far as the employee list: "KYN-LIST.RND"
// opened and, while it is 5000 bytes or shorter, made from "E-MAIL.KYN"
// with the conversion message; or, when there is no text list, the
// missing-list screen, after which the program ends.
#pragma once

#include "console/console.h"
#include "lists/contact.h"
#include "lists/list_conversion.h"
#include "lists/list_location.h"

namespace kyn {

// Opens the list file of `location` into `list`: the list's own while it
// is more than small, converted from the text list while it is not; the
// user's own copy (lists/list_location.h) made again whenever it is out of
// date, `location` then naming the file read. False once the missing-list screen, which names
// `contact`, has been shown and answered: the program ends then, with status 0, and no list file is
// left behind.
bool prepare_list_file(Console& console, ListFile& list, ListLocation& location,
                       const Contact& contact);

}  // namespace kyn
