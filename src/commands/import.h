// --import: E-MAIL.KYN and KYN-LIST.RND made afresh from the organisation's
// own source. The import is a program of its own, kyn-list-import, so that
// the libraries only it needs (LDAP with its TLS and SASL, libcsv, ICU)
// cost the screens and the other commands nothing when they start: this
// command runs it in its place, as git runs its commands. The program is
// found where kyn-list itself is, never through PATH, so nothing from
// outside chooses what runs: beside kyn-list (the build tree), else in the
// libexec directory of the prefix kyn-list is installed in.
#pragma once

#include <filesystem>
#include <optional>

#include "commands/base/command.h"

namespace kyn {

extern const Command kImportCommand;

inline constexpr const char* kImportProgramName = "kyn-list-import";

// The libexec directory of the prefix a kyn-list at `program` is
// installed in (PREFIX/libexec/kyn-list for PREFIX/bin/kyn-list).
std::filesystem::path installed_import_folder(const std::filesystem::path& program);

// Where kyn-list-import is for a kyn-list at `program` (a file's real
// path), or nothing when it is in neither place.
std::optional<std::filesystem::path> import_program_beside(const std::filesystem::path& program);

}  // namespace kyn
