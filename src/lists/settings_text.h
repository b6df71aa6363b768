// The settings file's bytes, read and looked over before the TOML parser
// sees them. A settings file is a few dozen lines: a bigger file, or one
// whose keys nest deeper than the parser's stack can follow (a key of
// thousands of dotted parts), is refused here with the file named, never
// taken up by the parser.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kyn {

// The most bytes a settings file holds.
inline constexpr std::size_t kMostSettingsBytes = 1024 * 1024;
// The most parts of one dotted key ("a.b.c" has 3), and the most brackets
// and braces open at one place.
inline constexpr int kMostKeyParts = 16;
inline constexpr int kMostNestedBrackets = 16;

// The text of the settings file at `path`, or nothing when there is none.
// Throws SettingsFault naming the file for a file too big or a link to
// nothing; std::system_error naming it when it is there but cannot be read.
std::optional<std::string> read_settings_text(const std::filesystem::path& path);

// Throws SettingsFault, "file:line:col: what", at the first key of more
// than kMostKeyParts parts or the first bracket or brace beyond
// kMostNestedBrackets, outside strings and comments.
void check_settings_nesting(std::string_view text, std::string_view file_name);

}  // namespace kyn
