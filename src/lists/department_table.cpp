// The deployment's department table: the e-mail codes and display names of
// KYN's departments. Names are code page 437 bytes written as hex escapes
// (\x84 a-umlaut, \x86 a-ring, \x94 o-umlaut, \x8E A-umlaut, \x8F A-ring,
// \x99 O-umlaut), so this file stays plain ASCII; a literal is split where a
// hex digit follows an escape ("Bl\x86" "b..."), which would otherwise join
// the escape. Each row's comment gives its row number and what the
// department works on.
#include "lists/department_table.h"

#include <iterator>
#include <string_view>

#include "text/cp437.h"

namespace kyn {
namespace {

struct DepartmentRow {
  std::string_view code;
  std::string_view name;
};

// Rows 1-83 in ascending code order, as the census sorts them; the rows after
// them were added later and keep the order in which they were added.
// clang-format off
constexpr DepartmentRow kDepartmentRows[] = {
    {"adm", "Administrationen"},                      // 1 administration
    {"akv", "Akvatisk ekologi"},                      // 2 aquatic ecology
    {"alg", "Algforskning"},                          // 3 algae
    {"arb", "Arbetsmilj\x94 & s\x84kerhet"},          // 4 work environment and safety
    {"ark", "Arkiv & dokumentation"},                 // 5 archives
    {"bark", "Barkborrar & skogsskador"},             // 6 bark beetles and forest damage
    {"bi", "Biodling"},                               // 7 beekeeping
    {"bib", "Biblioteket"},                           // 8 library
    {"bio", "Biologisk m\x86ngfald"},                 // 9 biodiversity
    {"biokem", "Biokemi & molekyl\x84rbiologi"},      // 10 biochemistry
    {"bot", "Botanik"},                               // 11 botany
    {"bx", "Bl\x86" "b\x84rsodling"},                 // 12 blueberry growing
    {"dat", "Datacentralen"},                         // 13 computing centre
    {"dik", "Dikning & markavvattning"},              // 14 drainage
    {"eko", "Ekonomiavdelningen"},                    // 15 finance
    {"el", "Elverkstaden"},                           // 16 electronics workshop
    {"ent", "Entomologi"},                            // 17 insects
    {"fag", "F\x86gelstationen"},                     // 18 bird station
    {"fal", "F\x84ltstationerna"},                    // 19 field stations
    {"fisk", "Fiskeribiologi"},                       // 20 fisheries
    {"fjl", "Fj\x84llforskning"},                     // 21 mountain research
    {"fro", "Fr\x94" "banken"},                       // 22 seed bank
    {"fys", "V\x84xtfysiologi"},                      // 23 plant physiology
    {"gen", "Genetik & v\x84xtf\x94r\x84" "dling"},   // 24 genetics and plant breeding
    {"geo", "Geovetenskap"},                          // 25 earth sciences
    {"gis", "Geografisk information & kartografi"},   // 26 maps
    {"gr", "Grundvattenforskning"},                   // 27 groundwater
    {"gron", "Gr\x94nsaksodling"},                    // 28 vegetables
    {"hav", "Havsstationen Norrsk\x84r"},             // 29 sea station
    {"hus", "Fastighetsenheten"},                     // 30 buildings
    {"hyd", "Hydrologi"},                             // 31 hydrology
    {"info", "Informations- & pressenheten"},         // 32 information and press office
    {"ins", "Insj\x94" "forskning"},                  // 33 lakes
    {"jakt", "Jakt, vilt & viltv\x86rd"},             // 34 game and wildlife
    {"jur", "Juridiska enheten"},                     // 35 legal office
    {"kem", "Kemiska laboratoriet"},                  // 36 chemistry laboratory
    {"klim", "Klimatforskning"},                      // 37 climate
    {"kon", "Konferensg\x86rden Tallbo"},             // 38 conference centre
    {"kost", "Kostenheten"},                          // 39 catering
    {"kra", "Kr\x86kb\x84rsforskning"},               // 40 crowberries
    {"lab", "Laboratorieservice"},                    // 41 laboratory services
    {"lak", "L\x84ke\x94rter & kryddv\x84xter"},      // 42 medicinal herbs and spices
    {"lav", "Lavar & mossor"},                        // 43 lichens and mosses
    {"ledning", "Ledningsstaben"},                    // 44 executive office
    {"lin", "Lingonodling"},                          // 45 lingonberry growing
    {"lo", "L\x94neenheten"},                         // 46 payroll
    {"mark", "Mark\xC4 och vattenkemi"},              // 47 soil and water chemistry
    {"mat", "Matematisk statistik"},                  // 48 statistics
    {"mik", "Mikrobiologi"},                          // 49 microbiology
    {"mil", "Milj\x94" "analys"},                     // 50 environmental analysis
    {"mus", "Naturhistoriska samlingarna"},           // 51 natural history collections
    {"myr", "Myr- och torvforskning"},                // 52 bogs and peat
    {"nat", "Naturv\x86rd"},                          // 53 nature conservation
    {"nord", "Nordiska samarbetsenheten"},            // 54 Nordic co-operation
    {"odl", "Odlingsteknik"},                         // 55 growing techniques
    {"pal", "Paleoekologi"},                          // 56 palaeoecology
    {"per", "Personalavdelningen"},                   // 57 personnel
    {"pla", "Planering & uppf\x94ljning"},            // 58 planning and follow-up
    {"pom", "Pomologi & fruktodling"},                // 59 fruit growing
    {"post", "Post"},                                 // 60 mail room
    {"qrt", "Hjortronl\x84ra"},                       // 61 cloudberry science
    {"rek", "Rekryteringsenheten"},                   // 62 recruitment
    {"ren", "Rensk\x94tsel & fj\x84llbete"},          // 63 reindeer husbandry
    {"sal", "Salixodling & energiskog"},              // 64 willow and energy forest
    {"sam", "Samh\x84llsvetenskap & landsbygd"},      // 65 social science and rural areas
    {"sjo", "Sj\x94laboratoriet"},                    // 66 lake laboratory
    {"sko", "Skogssk\x94tsel"},                       // 67 forest management
    {"skoek", "Skogsekonomi"},                        // 68 forest economics
    {"sno", "Sn\x94- & isforskning"},                 // 69 snow and ice
    {"sta", "V\x84" "derstationsn\x84tet"},           // 70 weather stations
    {"svamp", "Svampforskning"},                      // 71 fungi
    {"sys", "Systemf\x94rvaltningen"},                // 72 systems administration
    {"tek", "Tekniska avdelningen"},                  // 73 technical services
    {"tor", "Torrmarksekologi"},                      // 74 dry land ecology
    {"tra", "Tr\x84teknik"},                          // 75 wood technology
    {"tryck", "Tryckeriet"},                          // 76 print shop
    {"utb", "Utbildning & kurser"},                   // 77 training and courses
    {"utl", "Internationella sekretariatet"},         // 78 international secretariat
    {"vat", "Vattenv\x86rd"},                         // 79 water management
    {"vax", "V\x84xtskydd"},                          // 80 plant protection
    {"ved", "Vedbiologi"},                            // 81 wood biology
    {"vin", "Vinterekologi"},                         // 82 winter ecology
    {"zoo", "Zoologi"},                               // 83 zoology
    // Added later, in the order the departments were set up.
    {"tjarn", "Tj\x84rn- & sm\x86vattenforskning"},   // 84 ponds and small waters
    {"bar", "B\x84rprodukter & f\x94r\x84" "dling"},  // 85 berry products
    {"alm", "Almsjuka & l\x94vtr\x84" "dsh\x84lsa"},  // 86 elm disease and broadleaf health
    {"ang", "\x8Engs- & hagmarker"},                  // 87 meadows and pastures
    {"kva", "Kvalitetss\x84kring"},                   // 88 quality assurance
    {"ost", "\x99stersj\x94gruppen"},                 // 89 Baltic Sea group
    {"aker", "\x8Fkerbruk & v\x84xtf\x94ljder"},      // 90 arable farming
    {"nyp", "Nyponodling"},                           // 91 rose hips
    {"web", "Webbredaktionen"},                       // 92 web editors
    {"sma", "Smultron & jordgubbar"},                 // 93 wild and garden strawberries
    // 94 forest tree trial park
    {"fpark", "F\x94rs\x94ksparken f\x94r skogstr\x84" "d, \x8Fsn\x84s-Norrby\x86s"},
    {"elg", "\x8Elgforskning"},                       // 95 moose
    {"bjork", "Bj\x94rkforskning"},                   // 96 birch
    {"fors", "Forsstationen"},                        // 97 rapids station
    {"gran", "Granforskning"},                        // 98 spruce
    {"ped", "Pedagogiska enheten"},                   // 99 teaching unit
    {"ron", "R\x94nnb\x84r & h\x84gg"},               // 100 rowan and bird cherry
    {"tall", "Tallhedens f\x94rs\x94kspark"},         // 101 pine heath trial park
    {"fen", "Fenologiska n\x84tverket"},              // 102 phenology network
    {"kan", "Kantarellprojektet"},                    // 103 chanterelle project
    {"yt", "Ytvattenlaboratoriet"},                   // 104 surface water laboratory
};
// clang-format on
static_assert(std::size(kDepartmentRows) == kBuiltInDepartments);

}  // namespace

const DepartmentTable& built_in_departments() {
  static const DepartmentTable table = [] {
    std::vector<Department> rows;
    for (const DepartmentRow& row : kDepartmentRows)
      rows.push_back({std::string(row.code), std::string(row.name)});
    return DepartmentTable(std::move(rows));
  }();
  return table;
}

std::string DepartmentTable::utf8_name(std::size_t row) const {
  if (row < utf8_names_.size()) return utf8_names_[row];
  return cp437::to_utf8(rows_[row].name);
}

std::vector<std::string_view> DepartmentTable::names_with_code(std::string_view code) const {
  std::vector<std::string_view> names;
  for (const Department& row : rows_)
    if (row.code == code) names.push_back(row.name);
  return names;
}

bool DepartmentTable::knows(std::string_view code) const {
  for (const Department& row : rows_)
    if (row.code == code) return true;
  return false;
}

}  // namespace kyn
