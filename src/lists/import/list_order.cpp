// Each entry's place is worked out once, as it is added (its letter's
// rank and the collation's sort key), so the sort compares bytes.
#include "lists/import/list_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <stdexcept>

#include "lists/import/glyph_bytes.h"
#include "text/cp437.h"
#include "text/utf8_text.h"

namespace kyn {
namespace {

// The bytes of code page 437 the letter jump goes to besides A-Z: ä à å
// ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö.
constexpr std::uint8_t kFirstNational = 132;
constexpr std::uint8_t kLastNational = 153;
constexpr int kOtherRank = 1000;

}  // namespace

struct Collation::Collator {
  std::unique_ptr<icu::Collator> icu;
};

Collation::Collation(const std::string& locale) {
  const icu::Locale wanted = icu::Locale::createCanonical(locale.c_str());
  // A language ICU does not know would quietly get the root order.
  if (wanted.isBogus() || *wanted.getISO3Language() == '\0')
    throw std::runtime_error("[import] locale \"" + locale +
                             "\": ICU knows no such language, so no order of its letters");
  UErrorCode status = U_ZERO_ERROR;
  collator_ = std::make_unique<Collator>();
  collator_->icu.reset(icu::Collator::createInstance(wanted, status));
  if (U_FAILURE(status) || !collator_->icu)
    throw std::runtime_error("[import] locale \"" + locale +
                             "\": no collation: " + u_errorName(status));
}

Collation::~Collation() = default;

std::string Collation::sort_key(std::string_view utf8) const {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
  std::string key(64, '\0');
  for (;;) {
    const std::int32_t needed = collator_->icu->getSortKey(
        text, reinterpret_cast<std::uint8_t*>(key.data()), static_cast<std::int32_t>(key.size()));
    if (static_cast<std::size_t>(needed) <= key.size()) {
      key.resize(static_cast<std::size_t>(needed));
      return key;
    }
    key.resize(static_cast<std::size_t>(needed));
  }
}

ListOrder::ListOrder(const Collation& collation) : collation_(collation) {
  // A-Z and a-z first, then the national letters in the language's order.
  rank_.fill(kOtherRank);
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    rank_[static_cast<std::size_t>(letter)] = letter - 'A';
    rank_[static_cast<std::size_t>(letter - 'A' + 'a')] = letter - 'A';
  }
  std::vector<std::pair<std::string, int>> national;
  for (int byte = kFirstNational; byte <= kLastNational; ++byte) {
    std::string letter;
    append_utf8(letter, cp437::to_unicode(static_cast<std::uint8_t>(byte)));
    national.emplace_back(collation.sort_key(letter), byte);
  }
  std::sort(national.begin(), national.end());
  for (std::size_t i = 0; i < national.size(); ++i)
    rank_[static_cast<std::size_t>(national[i].second)] = 26 + static_cast<int>(i);
}

void ListOrder::add(ListPerson person) {
  const std::string line = person.entry_line();
  char32_t first = 0;
  const std::size_t length = utf8_character(line, first);
  const std::optional<std::uint8_t> byte =
      length > 0 ? glyph_byte(first) : std::optional<std::uint8_t>();
  placed_.push_back(
      {byte ? rank_[*byte] : kOtherRank, collation_.sort_key(line), std::move(person)});
}

std::vector<ListPerson> ListOrder::take_in_order() {
  std::vector<std::size_t> order(placed_.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Placed& x = placed_[a];
    const Placed& y = placed_[b];
    if (x.rank != y.rank) return x.rank < y.rank;
    if (x.key != y.key) return x.key < y.key;
    return x.person.address < y.person.address;
  });
  std::vector<ListPerson> people;
  people.reserve(order.size());
  for (const std::size_t index : order) people.push_back(std::move(placed_[index].person));
  placed_.clear();
  return people;
}

void put_in_list_order(std::vector<ListPerson>& people, const Collation& collation) {
  ListOrder order(collation);
  for (ListPerson& person : people) order.add(std::move(person));
  people = order.take_in_order();
}

}  // namespace kyn
