// make_screens OUTPUT_DIR [SAMPLE_LIST]
//
// Writes the README's pictures of the program's screens into OUTPUT_DIR:
// each scene is played from the program's start on a copy of the sample
// list, in a directory of its own, and its screen written as NAME.svg.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "program_session.h"
#include "scenes.h"
#include "scratch_directory.h"
#include "screen_svg.h"

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void make_screens(const fs::path& output_dir, const fs::path& sample_list) {
  fs::create_directories(output_dir);
  for (const kyn::screens::Scene& scene : kyn::screens::readme_scenes()) {
    kyn::ScreenBuffer screen;
    {
      const kyn::screens::ScratchDirectory scratch(sample_list);
      screen = kyn::screens::play_session(scene.script);
    }
    write_file(output_dir / scene.file_name, kyn::screens::screen_svg(screen, scene.title));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_screens OUTPUT_DIR [SAMPLE_LIST]\n");
    return 2;
  }
  try {
    // Both are taken before any scene changes the working directory.
    const fs::path output_dir = fs::absolute(argv[1]);
    const fs::path sample_list = fs::absolute(argc == 3 ? argv[2] : KYN_SAMPLE_LIST);
    make_screens(output_dir, sample_list);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_screens: %s\n", error.what());
    return 1;
  }
  return 0;
}
