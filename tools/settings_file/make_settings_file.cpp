// The settings files the package installs, made from the built-in values
// so they can never disagree with them:
//   make_settings_file host OUTPUT      every line a comment (/etc/kyn-list)
//   make_settings_file example OUTPUT   a complete file (the examples)
#include <cstdio>
#include <cstring>
#include <string>

#include "lists/settings.h"
#include "lists/settings_writer.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "host") != 0 && std::strcmp(argv[1], "example") != 0)) {
    std::fprintf(stderr, "usage: make_settings_file host|example OUTPUT\n");
    return 2;
  }
  const bool host = std::strcmp(argv[1], "host") == 0;
  kyn::Settings settings;
  if (!host) settings.list_directory = "/srv/kyn";
  const std::string text = kyn::settings_file_text(settings, host);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "make_settings_file: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
