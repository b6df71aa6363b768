/*
 * Ties each format name to the code that prints it, in one constant table. The command line's
 * names, the help words, the documentation texts and the choice of writer are all read from these
 * rows, so they cannot drift apart. A caller passes a name to make_format_writer, which finds the
 * row and calls its make function; what comes back is a FormatWriter, and the caller need not know
 * which format it holds. Nothing here opens or closes the output stream, it is only passed on.
 */
#include "lists/formats/extraction_formats.h"

#include <stdexcept>

#include "lists/formats/format_cc.h"
#include "lists/formats/format_csv.h"
#include "lists/formats/format_ldif.h"
#include "lists/formats/format_lines.h"
#include "lists/formats/format_mutt.h"
#include "lists/formats/format_vcard.h"

namespace kyn {
namespace {

// One instantiation per format gives functions of the same signature, since each returns its
// writer as a FormatWriter pointer. That is what lets different classes fill the same make field
// of the table. A format class must therefore be constructible from the stream, the codes and the
// settings, even if it has no use for the settings.
template <class Format>
std::unique_ptr<FormatWriter> make(std::FILE* out, const std::vector<std::string>& codes,
                                   const FormatSettings& settings) {
  return std::make_unique<Format>(out, codes, settings);
}

// The order of the rows is the order in which names and help words are listed. A row's name is
// what a lookup compares, while help may say more: "mutt" is accepted, "mutt (aliases)" is not.
// The designated fields must stay in the order FormatRow declares them. Line breaks inside a
// manual text are part of it: a macro such as .B works only at the start of a line, so these texts
// must not be indented or refilled, and each ends with a line end so that whatever follows starts
// on its own line. The readme pieces are joined without a break, so a blank between two words must
// stand inside one piece.
constexpr ExtractionFormat kFormats[] = {
    {.name = "cc",
     .help = "cc (--print)",
     .make = make<CcFormat>,
     .readme =
         "`sven.skoldkvist@qrt.kyn.example, …` on one line, as `KYN-DEPT.CC` holds the addresses",
     .manual = R"roff(The addresses joined by \(lq, \(rq on one line, as
.B \-\-print
prints them.
)roff"},
    {.name = "lines",
     .help = "lines",
     .make = make<LinesFormat>,
     .readme = "`sven.skoldkvist@qrt.kyn.example`, one address a line",
     .manual = R"roff(One address a line.
)roff"},
    {.name = "csv",
     .help = "csv",
     .make = make<CsvFormat>,
     .readme =
         "RFC 4180 with CR LF: `name,department,code,address`, then `Sköldkvist "
         "Sven,Hjortronlära,qrt,sven.skoldkvist@qrt.kyn.example`; a cell that begins with `=`, "
         "`+`, `-`, `@`, a tab or a CR is written `\"'=…\"`, with an apostrophe that makes a "
         "spreadsheet take it as text, never as a formula (so does `--census --format csv`)",
     .manual = R"roff(RFC 4180 with CR LF: a header
.BR name,department,code,address ,
then a row per hit, fields quoted where needed.
A field that begins with =, +, \-, @, a tab or a CR is written with an
apostrophe before it inside its quotes, which spreadsheets take as
\(lqtext\(rq, so that no list entry runs as a formula;
.B \-\-census \-\-format csv
does the same.
)roff"},
    {.name = "vcard",
     .help = "vcard",
     .make = make<VcardFormat>,
     .readme =
         "a vCard 4.0 per hit (CR LF, folded at 75 octets): `FN:Sköldkvist Sven`, "
         "`N:Sköldkvist;Sven;;;`, `UID:urn:uuid:…`, `EMAIL;TYPE=work:…`, `ORG:KYN;Hjortronlära`; "
         "the UID is the name-based UUID (version 5) of `mailto:ADDRESS`, the same on every run, "
         "so an address book that takes the cards in again updates them rather than doubling them",
     .manual = R"roff(A vCard 4.0 (RFC 6350) per hit with FN, N (the surname first), a UID,
EMAIL;TYPE=work and ORG (the organisation and the department); CR LF,
lines folded at 75 octets.
The UID is
.B urn:uuid:
and the name-based UUID (version 5) of
.BI mailto: address ,
the same on every run, so an address book that takes the cards in again
updates them rather than doubling them.
)roff"},
    {.name = "ldif",
     .help = "ldif",
     .make = make<LdifFormat>,
     .readme =
         "LDIF for an LDAP directory: the base's own entry first (`dc=kyn,dc=example`, a "
         "`dcObject` and `organization` named by the contact's `institution`; its kind is chosen "
         "by the base's first attribute: `dc` (a `domain` when there is no institution), `o`, "
         "`ou`, `c`, `l` or `st`; with another the directory must hold it already, and stderr says "
         "so), then an `organizationalUnit` `ou=qrt,dc=kyn,dc=example` per code, then an "
         "`inetOrgPerson` `mail=sven.skoldkvist@qrt.kyn.example,ou=qrt,dc=kyn,dc=example` with "
         "`cn`, `sn`, `mail` and `ou` (the department; text that is not plain ASCII in base64); a "
         "domain with national letters in its ASCII form (IDNA 2008, `ß` kept a letter of its "
         "own); an address whose local part is not ASCII, whose domain has no ASCII form, whose DN "
         "came before in another letter case, or of the empty code (no directory takes `ou=`), is "
         "left out and named on stderr",
     .manual = R"roff(LDIF (RFC 2849): the base's own entry first, its kind chosen by its first
attribute (dc: a dcObject and organization named by the contact's
institution, a domain without one; o, ou, c, l or st; with another none is
written and stderr says so), so that an empty directory takes the LDIF
whole; then an organizationalUnit
.BI ou= code ,dc=kyn,dc=example
per code with hits, then an inetOrgPerson
.BI mail= address ,ou= code ,dc=kyn,dc=example
per hit with cn, sn, mail and ou (the department); values that are not
plain ASCII in base64.
A domain with national letters is written in its ASCII form (IDNA 2008,
non-transitional);
an address whose local part is not ASCII, which a directory's mail cannot
hold, one whose domain has no ASCII form, one of the empty code (no
directory takes
.BR ou= ),
and an address whose DN a directory takes for one before it (letter
case aside), are left out and named on stderr.
Loaded again, every entry is there already:
.B ldapadd \-c
goes on past each (\(lqAlready exists (68)\(rq, and that exit status),
adding only the people who are new; an entry that is there is not changed.
)roff"},
    {.name = "mutt",
     .help = "mutt (aliases)",
     .make = make<MuttFormat>,
     .readme = "an alias per code, `alias qrt \"Sköldkvist Sven\" "
               "<sven.skoldkvist@qrt.kyn.example>, …`, then one per person of it, `alias "
               "qrt-sven.skoldkvist \"Sköldkvist Sven\" <sven.skoldkvist@qrt.kyn.example>`, to "
               "`source` in a muttrc (backquotes and `$` in the list stay text); a local part mutt "
               "cannot read as it stands goes out quoted (`\"o\\\"hara\"@…`), one quoted already "
               "(`\"test\"@…`) and an address literal (`test@[192.0.2.1]`) as they stand; an "
               "address with no form mutt reads, or whose domain has no ASCII form (mutt would "
               "refuse the whole alias, \"Bad IDN\"), is left out of the alias and named on stderr",
     .manual = R"roff(An alias per code,
.BI "alias " code " \(dq" name "\(dq <" address ">, ..."
and after it an alias of each of its people,
.BI "alias " code - localpart " \(dq" name "\(dq <" address >
(made another where two would meet in letter case),
to source in a muttrc; backquotes and dollar signs of the list stay text.
A local part mutt cannot read as it stands is quoted, one quoted already
and an address literal are written as they stand; an address with no form
mutt reads, or whose domain has no ASCII form (mutt would refuse the whole
alias), is left out of its alias and named on stderr.
)roff"},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run. Being a span of rows
// rather than an array, it also lets the templates of format_row.h deduce their Make type from it.
std::span<const ExtractionFormat> extraction_formats() {
  return kFormats;
}

// The names are gathered once, at the first call, and kept in a static vector, because the
// returned span owns nothing and would dangle over a local one. The views in it point into the
// table's string literals.
std::span<const std::string_view> extraction_format_names() {
  static const std::vector<std::string_view> names = format_names(extraction_formats());
  return names;
}

// Each call makes a new writer, owned by the caller. The name must match a row exactly, letter
// case included: "csv" gives a CsvFormat, "CSV" and the empty name throw.
std::unique_ptr<FormatWriter> make_format_writer(std::string_view format, std::FILE* out,
                                                 const std::vector<std::string>& codes,
                                                 const FormatSettings& settings) {
  const ExtractionFormat* row = format_named(extraction_formats(), format);
  // Checked before the row is used, as format_named answers an unknown name with a null pointer.
  // The message repeats the name as it was given.
  if (row == nullptr) throw std::invalid_argument("no such format: " + std::string(format));
  return row->make(out, codes, settings);
}

}  // namespace kyn
