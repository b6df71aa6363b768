// The working directory of a fuzz target: one fresh directory for the whole
// run, in memory where the machine has /dev/shm, so the files each input
// writes cost little; removed again when the run ends.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kyn::fuzz {

inline void enter_scratch_directory() {
  static const std::filesystem::path dir = [] {
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/kyn-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::current_path(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    return std::filesystem::path(pattern);
  }();
}

}  // namespace kyn::fuzz
