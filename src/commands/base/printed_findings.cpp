/*
 * Prints each finding on stdout as it comes, after a file name made visible just once, in the
 * constructor, while each message is converted on its own.
 */
#include "commands/base/printed_findings.h"

#include <cstdio>

#include "text/visible_text.h"

namespace kyn {

PrintedFindings::PrintedFindings(const std::string& file_name)
    : file_name_(visible_text(file_name)) {}

void PrintedFindings::found(std::int32_t line, std::string_view message) {
  std::printf("%s:%d: %s\n", file_name_.c_str(), line, visible_text(message).c_str());
}

void PrintedFindings::found_in_list(std::string_view message) {
  std::printf("%s: %s\n", file_name_.c_str(), visible_text(message).c_str());
}

}  // namespace kyn
