// The password of a simple bind, from a file of the keeper's own: the
// settings name the file, never the password. The file must be an
// ordinary file of the user the import runs as that no one else may read
// or write (mode 0600 or 0400), so that a password others could read is
// never sent on.
#pragma once

#include <filesystem>
#include <string>

namespace kyn {

// The password is the file's text without a line end after it. A file
// that breaks the rule, is empty or cannot be read throws SourceFault
// naming the file and what is wrong, never the file's text.
std::string read_password_file(const std::filesystem::path& path);

// Writes over a password before its memory is given back.
void forget_password(std::string& password);

}  // namespace kyn
