// What a command prints, held in a temporary file until it is printed
// whole on stdout: the hits of an extraction are printed once its files
// are in place, so a run that fails to put them there prints nothing but
// its message.
#pragma once

#include <cstdio>

namespace kyn {

class StagedOutput {
 public:
  // Throws CommandFailed when there is no temporary file to be had.
  StagedOutput();
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  std::FILE* file() { return file_; }
  // Copies what was written onto stdout; throws CommandFailed when it
  // cannot be read back.
  void print();

 private:
  std::FILE* file_;
};

}  // namespace kyn
