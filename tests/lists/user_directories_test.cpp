// The user's own places: the XDG variables when they hold an absolute path,
// the home directory's .config and .cache otherwise.
#include "lists/user_directories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kyn::testing {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nothing, unsets) a variable for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string before the change below, since setenv may invalidate the pointer getenv
    // returned. A variable that was not set leaves `earlier_` empty.
    if (const char* earlier = std::getenv(name)) earlier_ = earlier;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // An earlier empty string is set again as empty; only a variable that did not exist is removed.
  ~ScopedVariable() {
    if (earlier_)
      ::setenv(name_, earlier_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would put the earlier value back a second time, at the end of its own scope.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Kept as a pointer, so the name must outlive the object; the string literals used here do.
  const char* name_;
  std::optional<std::string> earlier_;
};

TEST(UserDirectoriesTest, xdg_variables_then_the_home_directory) {
  const struct {
    const char* name;
    // `std::nullopt` removes the variable, while "" leaves it set but empty.
    std::optional<std::string> config, cache;
    fs::path expected_config, expected_cache;
  } cases[] = {
      {"both set", "/x/conf", "/x/cache", "/x/conf/kyn-list", "/x/cache/kyn-list"},
      {"unset", std::nullopt, std::nullopt, "/home/u/.config/kyn-list", "/home/u/.cache/kyn-list"},
      {"empty", "", "", "/home/u/.config/kyn-list", "/home/u/.cache/kyn-list"},
      {"relative, which counts as unset", "conf", "cache", "/home/u/.config/kyn-list",
       "/home/u/.cache/kyn-list"},
  };
  // Fixed for all the cases, so the expected fallback paths don't depend on who runs the test.
  const ScopedVariable home("HOME", "/home/u");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedVariable config("XDG_CONFIG_HOME", c.config);
    const ScopedVariable cache("XDG_CACHE_HOME", c.cache);
    EXPECT_EQ(user_config_directory(), c.expected_config);
    EXPECT_EQ(user_cache_directory(), c.expected_cache);
  }
}

}  // namespace
}  // namespace kyn::testing
