// What the single benchmarks share: a scratch working directory, starting a
// peer command with its output in a file, timing and medians.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kyn::bench {

// A fresh directory under the system's temporary one, entered, and
// removed again with everything in it.
class EnteredScratchDir {
 public:
  explicit EnteredScratchDir(const std::string& name_prefix);
  ~EnteredScratchDir();
  EnteredScratchDir(const EnteredScratchDir&) = delete;
  EnteredScratchDir& operator=(const EnteredScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

enum class PeerLocale {
  // The generated lists are code page 437: in the C locale grep takes
  // every byte as text, as it would for a user in a DOS code page, instead
  // of stopping at "binary file matches".
  kC,
  kInherited,  // the locale this program was given
};

// Runs `arguments` (found on PATH) with standard output going to `output`;
// returns the exit status, -1 for a signal.
int run_with_output(const std::vector<std::string>& arguments, const char* output,
                    PeerLocale locale = PeerLocale::kC);

template <typename Work>
double seconds_of(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values);

// The main of a benchmark: bench(rounds) with the rounds the first argument
// asks for (at least `fewest`, `usual` without one); an error is reported
// as "name: what" with status 1.
int bench_main(const char* name, int argc, char** argv, int usual, int fewest, int (*bench)(int));

}  // namespace kyn::bench
