// The list a command works on: where the settings put it, which
// KYN-LIST.RND of it is read, and whether it holds a list.
#pragma once

#include "lists/list_location.h"
#include "records/directory_lock.h"

namespace kyn {

struct Settings;

// The list the settings name, and which KYN-LIST.RND of it is read.
ListLocation list_in_force(const Settings& settings);

// As the screens judge it: a list file of 5000 bytes or fewer holds no
// list yet. Checked without opening it, which would make an empty one.
// The user's own copy of a list in a directory they may not write is made
// again first when it is out of date (`turn` hears of a wait), or the list
// converted in memory where no copy can be kept (`location` then says so
// in its notice). Throws CommandFailed saying what is missing.
void require_list(ListLocation& location, TurnObserver& turn);

// What a list of `lines` lines lacks, said in the terms of the text list.
std::string too_short(std::int64_t lines);

}  // namespace kyn
