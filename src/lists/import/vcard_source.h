// vCards as address books write them (khard's 3.0 and 4.0, abook's 2.1),
// read into records. No library packaged for Debian reads vCards from
// C or C++ well, so this is a reader of the program's own, kept to what
// RFC 6350 (4.0), RFC 2426 (3.0) and vCard 2.1 say of the lines it takes:
// lines unfolded (a line end followed by a blank or a tab), the group
// before a name dropped, parameters read with their quoted values, the
// escapes \n \, \; \\ taken away, a structured value (N, ORG, ADR) cut at
// its unescaped semicolons, quoted-printable and base64 values decoded
// and a CHARSET turned into UTF-8 (2.1).
//
// Each card is a record: each property by its name (EMAIL), each part of a
// structured one also as NAME.1, NAME.2 ... (N.1 the family name, N.2 the
// given name, ORG.2 the first unit), and each value of a typed property
// also under NAME;TYPE=T ("EMAIL;TYPE=work"). Of several values of one
// property the preferred come first (PREF=1, TYPE=pref, a bare PREF).
#pragma once

#include <string_view>

#include "lists/import/source_record.h"

namespace kyn {

// The cards of the text of a file, each a record whose origin is "line N"
// of its BEGIN. A card not ended (a file cut short), a line outside a card
// or with no ":", text that is not UTF-8 where no CHARSET says what it is:
// SourceFault naming the line.
void read_vcards(std::string_view text, SourceRecordSink& sink, ImportProgress& progress);

}  // namespace kyn
