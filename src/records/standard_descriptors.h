// Descriptors 0, 1 and 2 are stdin, stdout and stderr to everything the
// program does: a run started with one of them closed would hand that
// number to the first file it opens, and then print its messages and
// answers into that file (the list, a result file, a staged answer).
#pragma once

namespace kyn {

// Opens /dev/null on each of descriptors 0-2 that is closed, before any
// other file is opened. Where not even /dev/null opens, the program ends
// at once with status 1: it has nowhere safe to write.
void open_missing_standard_descriptors();

}  // namespace kyn
