// File errors as the program reports them: a std::system_error whose text
// says what could not be done to which file ("cannot write KYN-DEPT.CC")
// and, from the system, why.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace kyn {

[[noreturn]] inline void throw_file_error(int error, const char* what_failed,
                                          const std::filesystem::path& path) {
  throw std::system_error(error, std::generic_category(),
                          std::string(what_failed) + " " + path.string());
}

}  // namespace kyn
