// The user's own places for the program, as the XDG base directories name
// them: settings under $XDG_CONFIG_HOME (~/.config when it is unset), the
// user's own copy of a list they may not write under $XDG_CACHE_HOME
// (~/.cache). A variable that holds no absolute path counts as unset, as
// those rules say.
#pragma once

#include <filesystem>

namespace kyn {

// "$XDG_CONFIG_HOME/kyn-list", "~/.config/kyn-list" without it; empty when
// there is no home directory to be found either.
std::filesystem::path user_config_directory();
// "$XDG_CACHE_HOME/kyn-list", "~/.cache/kyn-list" without it; likewise.
std::filesystem::path user_cache_directory();

}  // namespace kyn
