// A person made an entry the list check finds nothing wrong with.
#include "lists/import/list_person.h"

#include <gtest/gtest.h>

#include <string>

namespace kyn::testing {
namespace {

// Makes people with make_list_person and checks the entry line, the code and the reason for
// leaving someone out. The tests share this table, whose two codes each have a name in the second
// argument, in Unicode, to be used when the source gives no department. GlyphFitting then brings
// names and departments down to code page 437, and only after that does a line have its final
// text.
DepartmentTable table() {
  return DepartmentTable(
      std::vector<Department>{{"qrt", "Hjortronl\x84ra"}, {"hj\x94", "Hjortstation"}},
      {"Hjortronl\u00e4ra", "Hjortstation \u0141\u00f3d\u017a"});
}

TEST(ListPerson, a_character_the_code_page_lacks_is_the_nearest_it_has) {
  const GlyphFitting glyphs;
  // The last two letters stay as they are because code page 437 has them; the others lose their
  // marks.
  EXPECT_EQ(glyphs.fitted("\u0141\u0119cki \u0150rs \u00c5sa \u00e9"), "Lecki Ors \u00c5sa \u00e9");
  EXPECT_EQ(glyphs.fitted("\u0418\u0432\u0430\u043d"), "Ivan");
  // Neither a letter nor a sign the list can show; nor the PC's glyph
  // for a control character.
  EXPECT_EQ(glyphs.fitted("a\U0001F600b\u263Ac"), "a?b?c");
}

TEST(ListPerson, the_entry_line_fits_80_characters_the_department_giving_way_first) {
  const GlyphFitting glyphs;
  const std::string long_department(90, 'd');
  ListPersonMade made = make_list_person({"Berg Bo", long_department, "bo@qrt.x"}, table(), glyphs);
  EXPECT_TRUE(made.cut);
  // "Berg Bo, " takes 9 of the 80 characters, which leaves 71 for the department.
  EXPECT_EQ(made.person.entry_line(), "Berg Bo, " + std::string(71, 'd'));
  made = make_list_person({std::string(85, 'n'), "Dep", "bo@qrt.x"}, table(), glyphs);
  // A name is cut at 78, so that with ", " it would fill the 80; no department fits, and the line
  // ends at the comma.
  EXPECT_EQ(made.person.entry_line(), std::string(78, 'n') + ",");
}

TEST(ListPerson, without_a_department_it_is_the_tables_name_for_the_code) {
  const GlyphFitting glyphs;
  EXPECT_EQ(
      make_list_person({"Berg Bo", "", "bo@QRT.kyn.example"}, table(), glyphs).person.entry_line(),
      "Berg Bo, Hjortronl\u00e4ra");
  const ListPersonMade made =
      make_list_person({"Ek Eva", "", "eva@hj\u00f6.kyn.example"}, table(), glyphs);
  EXPECT_EQ(made.person.entry_line(), "Ek Eva, Hjortstation L\u00f3dz");
  EXPECT_EQ(made.person.code, "hj\u00f6");
  // A code the table lacks leaves the department empty, and the comma stays.
  EXPECT_EQ(make_list_person({"Ny Nils", "", "n@zz.example"}, table(), glyphs).person.entry_line(),
            "Ny Nils,");
}

TEST(ListPerson, an_address_the_list_cannot_hold_leaves_the_person_out) {
  const GlyphFitting glyphs;
  const struct {
    SourcePerson person;
    const char* why;
  } cases[] = {
      {{"A", "", "bo berg@qrt.x"}, "a blank in the address"},
      {{"A", "", "bo@localhost"}, "no \".\" after the \"@\""},
      {{"A", "", "@qrt.x"}, "without its local part"},
      {{"A", "", "bo@qrt." + std::string(72, 'x')}, "longer than the 77 characters"},
      {{"A", "", "\u0142@qrt.x"}, "code page 437 lacks"},
      {{"Berg @Bo", "", "bo@qrt.x"}, "an \"@\" in the name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.person.address);
    const ListPersonMade made = make_list_person(c.person, table(), glyphs);
    EXPECT_NE(made.left_out.find(c.why), std::string::npos) << made.left_out;
  }
  // "bo@qrt." is 7 characters, so 70 more make exactly the 77 allowed; the case above with 72
  // makes 79.
  EXPECT_EQ(make_list_person({"A", "", "bo@qrt." + std::string(70, 'x')}, table(), glyphs).left_out,
            "");
}

}  // namespace
}  // namespace kyn::testing
