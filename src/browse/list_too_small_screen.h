// What the browser shows instead of the list when the list file is 5000
// bytes or shorter: where the full program and its data can be had, the
// contact's postal lines.
#pragma once

#include "console/console.h"
#include "lists/contact.h"
#include "lists/list_conversion.h"

namespace kyn {

// Written at the cursor; closes `list` and returns once Enter is hit.
void show_list_too_small_screen(Console& console, ListFile& list, const Contact& contact);

}  // namespace kyn
