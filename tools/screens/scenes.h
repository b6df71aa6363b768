// The pictured screens: for each, its file name, what it shows and the
// script that brings the program from its start to that moment.
#pragma once

#include <string_view>
#include <vector>

#include "scripted_terminal.h"

namespace kyn::screens {

struct Scene {
  std::string_view file_name;
  std::string_view title;
  std::vector<ScriptStep> script;
};

std::vector<Scene> readme_scenes();

}  // namespace kyn::screens
