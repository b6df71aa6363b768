/*
 * Pairs today's people with the imported ones, first by address ignoring ASCII case, then by exact
 * name among those left over, and turns the outcome into added, changed and removed entries. The
 * address pass ends before the name index is built, so a shared name cannot claim someone whose
 * address matches a later import. Each change points into one of the two vectors given, so these
 * must outlive the result and stay unmodified while it is used.
 */
#include "lists/import/list_changes.h"

#include <unordered_map>

#include "text/ascii_case.h"

namespace kyn {
namespace {

// Where each of today's people is, by a key; each found at most once.
class Unmatched {
 public:
  // Equal keys are all kept, so two people sharing a name or address can each be paired once.
  void add(std::string key, std::size_t index) { places_.emplace(std::move(key), index); }
  std::optional<std::size_t> take(const std::string& key) {
    const auto found = places_.find(key);
    if (found == places_.end()) return std::nullopt;
    const std::size_t index = found->second;
    places_.erase(found);
    return index;
  }

 private:
  std::unordered_multimap<std::string, std::size_t> places_;
};

// Tells only the old values, as in "name was Ann; address was none"; an empty result means nothing
// differs, and the caller counts on that.
std::string what_changed(const ListPerson& before, const ListPerson& now) {
  std::string said;
  const auto add = [&](const char* part, const std::string& was, const std::string& is) {
    if (was == is) return;
    said += (said.empty() ? "" : "; ") + std::string(part) + " was " + (was.empty() ? "none" : was);
  };
  add("name", before.name, now.name);
  add("department", before.department, now.department);
  add("address", before.address, now.address);
  return said;
}

}  // namespace

ListChanges compare_lists(const std::vector<ListPerson>& today,
                          const std::vector<ListPerson>& imported) {
  ListChanges result;
  if (today.empty()) {  // a first import: everyone is added
    for (const ListPerson& person : imported)
      result.changes.push_back({ListChange::Kind::kAdded, &person, {}});
    result.added = static_cast<std::int64_t>(imported.size());
    return result;
  }
  Unmatched by_address;
  for (std::size_t i = 0; i < today.size(); ++i)
    by_address.add(fold_ascii_case(today[i].address), i);
  std::vector<bool> matched(today.size(), false);
  std::vector<std::optional<std::size_t>> earlier(imported.size());
  for (std::size_t i = 0; i < imported.size(); ++i) {
    earlier[i] = by_address.take(fold_ascii_case(imported[i].address));
    if (earlier[i]) matched[*earlier[i]] = true;
  }
  Unmatched by_name;
  for (std::size_t i = 0; i < today.size(); ++i)
    if (!matched[i]) by_name.add(today[i].name, i);
  // Ann moving from a@x to b@x finds no address, pairs here by name, and becomes one change,
  // "address was a@x", instead of a removal and an addition.
  for (std::size_t i = 0; i < imported.size(); ++i) {
    if (earlier[i]) continue;
    earlier[i] = by_name.take(imported[i].name);
    if (earlier[i]) matched[*earlier[i]] = true;
  }
  for (std::size_t i = 0; i < imported.size(); ++i) {
    if (!earlier[i]) {
      result.changes.push_back({ListChange::Kind::kAdded, &imported[i], {}});
      ++result.added;
      continue;
    }
    const std::string before = what_changed(today[*earlier[i]], imported[i]);
    if (before.empty()) {
      ++result.unchanged;
      continue;
    }
    result.changes.push_back({ListChange::Kind::kChanged, &imported[i], before});
    ++result.changed;
  }
  // Removals come last, in today's order, after the additions and changes in import order.
  for (std::size_t i = 0; i < today.size(); ++i) {
    if (matched[i]) continue;
    result.changes.push_back({ListChange::Kind::kRemoved, &today[i], {}});
    ++result.removed;
  }
  return result;
}

std::string change_line(const ListChange& change) {
  const std::string entry = change.person->entry_line() + " <" + change.person->address + ">";
  switch (change.kind) {
    case ListChange::Kind::kAdded:
      return "+ " + entry;
    case ListChange::Kind::kRemoved:
      return "- " + entry;
    case ListChange::Kind::kChanged:
      return "~ " + entry + ": " + change.before;
  }
  return entry;
}

}  // namespace kyn
