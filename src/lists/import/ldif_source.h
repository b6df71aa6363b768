// An LDIF file of entries (RFC 2849), as slapcat and ldapsearch -L write
// them, read with libldap's own LDIF reader: ldif_read_record cuts the
// records, ldap_parse_ldif_record takes each apart, folded lines and
// base64 values taken care of.
#pragma once

#include <string_view>

#include "lists/import/source_record.h"

namespace kyn {

// Each entry is a record of its attributes (its DN as "dn"), whose origin
// is "line N" of its first line. A value
// that would be taken from a URL ("attr:< file:///...") and an
// "include:" line are refused: the import reads the one file it is given.
// A file that does not end with a line end (cut short), a change record,
// a record the library cannot parse: SourceFault naming the line, with
// what the library said.
void read_ldif(std::string_view text, SourceRecordSink& sink, ImportProgress& progress);

}  // namespace kyn
