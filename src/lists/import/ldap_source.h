// A directory server searched as an LDAP URL says (RFC 4516: host, base
// DN, attributes, scope, filter), with libldap:
//
//   ldap://host/BASE?ATTRIBUTES?SCOPE?FILTER?EXTENSIONS
//
// A server whose limit on the entries of one answer ends it is asked again
// page by page (the paged-results control, RFC 2696), which reads past the
// limit. TLS,
// asked for by ldaps://, StartTLS or the URL's StartTLS extension, always
// checks the server's certificate and name, against the CA file given or
// the system's; when it fails the import fails, and never goes on in
// plain text. A simple bind takes its password from a file
// (password_file.h) and is refused where it would go in plain text beyond
// this host; SASL binds with EXTERNAL or GSSAPI where the host has them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lists/import/source_record.h"

namespace kyn {

struct DirectoryAccess {
  // A simple bind: this DN (or the URL's bindname extension), with the
  // password in `password_file`. Neither this nor a SASL mechanism:
  // anonymous.
  std::string bind_dn;
  std::filesystem::path password_file;
  std::string sasl_mechanism;     // "EXTERNAL", "GSSAPI" or empty
  std::filesystem::path ca_file;  // empty: the system's CAs
  bool start_tls = false;
};

// The entries `url` finds, each a record of its attributes (those the URL
// names, else `fields` and objectClass) whose origin is its DN. A URL
// that is none, or names a critical extension not understood; a server
// that cannot be reached; TLS or a bind that fails; a search the server
// refuses or ends at its size limit: SourceFault saying why, with what
// the server said, never the password.
void read_ldap_source(const std::string& url, const DirectoryAccess& access,
                      const std::vector<std::string>& fields, SourceRecordSink& sink,
                      ImportProgress& progress);

}  // namespace kyn
