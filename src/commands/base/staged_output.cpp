/*
 * Collects a command's answer in a std::tmpfile, which is removed when the destructor closes it,
 * and copies it to stdout on print().
 */
#include "commands/base/staged_output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "commands/base/command_failed.h"

namespace kyn {

StagedOutput::StagedOutput() : file_(std::tmpfile()) {
  if (file_ == nullptr)
    throw CommandFailed{std::string("cannot make a temporary file: ") + std::strerror(errno)};
}

StagedOutput::~StagedOutput() {
  std::fclose(file_);
}

void StagedOutput::print() {
  // A stream just written must be flushed or repositioned before it is read.
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
    throw CommandFailed{std::string("cannot read back the answer: ") + std::strerror(errno)};
  char block[64 * 1024];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file_)) > 0) std::fwrite(block, 1, got, stdout);
}

}  // namespace kyn
