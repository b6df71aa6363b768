#include "scenes.h"

#include <chrono>
#include <string>

namespace kyn::screens {
namespace {

using std::chrono::milliseconds;

// Long enough for the menu's caption to light up all along.
constexpr Pause kMenuSettles{milliseconds(1500)};

std::vector<ScriptStep> then(std::vector<ScriptStep> first, const std::vector<ScriptStep>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// Plain ASCII text, one key a character.
std::vector<ScriptStep> typed(std::string_view text) {
  std::vector<ScriptStep> steps;
  for (const char c : text) steps.emplace_back(std::string(1, c));
  return steps;
}

// Each answer typed, then Enter.
std::vector<ScriptStep> answered(const std::vector<std::string_view>& answers) {
  std::vector<ScriptStep> steps;
  for (const std::string_view answer : answers)
    steps = then(steps, then(typed(answer), {keys::kEnter}));
  return steps;
}

std::vector<ScriptStep> repeated(const std::string& key, int times) {
  return std::vector<ScriptStep>(static_cast<std::size_t>(times), key);
}

// Six employees' names and addresses, fourteen rows of the list, hold
// "rauta". The search stops on the first of them, each Enter (More) on the
// next, and a few steps down put the block in the middle of the page.
std::vector<ScriptStep> browser_search() {
  std::vector<ScriptStep> steps = {std::string("1"), keys::kF2};
  steps = then(steps, answered({"rauta"}));
  steps = then(steps, repeated(keys::kEnter, 13));
  return then(steps, repeated(keys::kDown, 4));
}

}  // namespace

std::vector<Scene> readme_scenes() {
  return {
      {"main-menu.svg", "KYN-LIST: the main menu", {kMenuSettles}},
      {"help.svg", "KYN-LIST: the help window over the main menu", {kMenuSettles, keys::kF1}},
      {"browser-search.svg", "KYN-LIST: the list browser after a search for \"rauta\"",
       browser_search()},
      // "fjall" is no department code (mountain research is "fjl").
      {"extraction-dialogue.svg", "KYN-LIST: the extraction dialogue with an unknown code",
       then({std::string("2")}, answered({"3", "qrt", "bx", "fjall"}))},
      {"extraction-result.svg", "KYN-LIST: the addresses extracted for qrt and bx",
       then({std::string("2")}, answered({"2", "qrt", "bx"}))},
      {"census.svg", "KYN-LIST: the census of departments", {std::string("3")}},
  };
}

}  // namespace kyn::screens
