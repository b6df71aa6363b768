"""--format ldif loaded into a real OpenLDAP: a slapd of the test's own,
configured in the scratch directory (mdb, suffix dc=kyn,dc=example, the
core, cosine and inetorgperson schemas), empty, serving on a free port of
127.0.0.1 only; ldapadd adds the program's LDIF as it is, whole, its base
entry first, and ldapsearch finds each hit by its address with its cn, sn
and ou, one entry for each department code, and the base. A domain with a
national letter is in its ASCII form; the hits a directory cannot hold (a
local part that is not ASCII, a DN met before in another letter case, the
empty code's "ou=") are left out and named on stderr. Run again, as the
README says, with ldapadd -c, the LDIF meets only "Already exists" and
leaves the directory as it was. The server is stopped by its pid, and
waited for, however the test ends.

The program's LDIF goes in through ldapadd rather than slapadd: slapadd
reads no "version: 1" line, which RFC 2849 puts first and ldapadd reads."""

import base64
import re

from formats_fixture import (ASCII_DOMAINS, CODES, DISTINCT_CODES, HITS, NOT_IN_LDIF, run_test,
                             surname)
from slapd_server import LDAP_BASE, ROOT_DN, ROOT_PASSWORD, Slapd


def check_ldif_text(raw, checks):
    """The rules that OpenLDAP does not hold the LDIF to, as it reads plain
    UTF-8 and "ou: <under bildande>" alike: a value is written plain only
    where RFC 2849 allows it (ASCII, no blank, colon or "<" first, no blank
    last) and in base64 otherwise; and "version: 1" comes first."""
    text = raw.decode("utf-8", "replace")
    # A line beginning with a blank goes on the one before.
    lines = text.replace("\r\n", "\n").replace("\n ", "").splitlines()
    checks.equal("the LDIF's first line", lines[0] if lines else None, "version: 1")
    for line in lines[1:]:
        if not line or line.startswith("#"):
            continue
        attribute, colon, value = line.partition(":")
        if not colon:
            checks.fail(f"ldif: a line with no colon: {line!r}")
        elif value.startswith(":"):
            try:
                base64.b64decode(value[1:].strip(), validate=True).decode("utf-8")
            except ValueError:
                checks.fail(f"ldif: {attribute} is no base64 of UTF-8: {line!r}")
        elif not safe_string(value[1:] if value.startswith(" ") else value):
            checks.fail(f"ldif: {attribute} must be written in base64: {line!r}")


def safe_string(value):
    return (all(0 < ord(char) < 128 and char not in "\r\n" for char in value)
            and not value.startswith((" ", ":", "<")) and not value.endswith(" "))


class Server(Slapd):
    """An empty directory, the program's LDIF added to it by ldapadd."""

    def search(self, search_filter, *attributes):
        """The entries found, each a dict of attribute to its list of values."""
        scope = []
        if "-s" in attributes:
            at = attributes.index("-s")
            scope, attributes = list(attributes[at:at + 2]), attributes[:at] + attributes[at + 2:]
        answer = self.scratch.run(["ldapsearch", "-x", "-H", self.url(), "-o", "nettimeout=5",
                                   "-o", "ldif-wrap=no", "-LLL", "-b", LDAP_BASE, *scope,
                                   search_filter, *attributes], timeout=20, expect=0)
        return parse_ldif(answer.stdout)


def parse_ldif(raw):
    """ldapsearch's unwrapped LDIF: entries split by blank lines, each line
    "attribute: value" or "attribute:: base64", compared in UTF-8."""
    entries = []
    for block in raw.decode("utf-8").split("\n\n"):
        entry = {}
        for line in block.splitlines():
            attribute, _, value = line.partition(":")
            if value.startswith(":"):
                value = base64.b64decode(value[1:].strip()).decode("utf-8")
            else:
                value = value[1:] if value.startswith(" ") else value
            entry.setdefault(attribute.lower(), []).append(value)
        if entry:
            entries.append(entry)
    return entries


def ldapadd(server, ldif, *options, expect=0):
    return server.scratch.run(["ldapadd", *options, "-x", "-H", server.url(), "-o", "nettimeout=5",
                               "-D", ROOT_DN, "-w", ROOT_PASSWORD, "-f", str(ldif)], timeout=30,
                              expect=expect)


LDIF_HITS = [hit for hit in HITS if hit.address not in NOT_IN_LDIF]


def ascii_address(address):
    local, _, domain = address.rpartition("@")
    return f"{local}@{ASCII_DOMAINS.get(domain, domain)}"


def filter_value(value):
    """A value in a search filter (RFC 4515)."""
    return "".join(f"\\{ord(char):02x}" if char in "*()\\\0" else char for char in value)


def dn_text(dn):
    """A DN with its escapes (RFC 4514: a backslash before a character or
    two hex digits) taken away: slapd writes a quote as \\22."""
    return re.sub(r"\\([0-9a-fA-F]{2}|.)",
                  lambda m: chr(int(m[1], 16)) if len(m[1]) == 2 else m[1], dn)


def check_hits(server, checks):
    for hit in LDIF_HITS:
        mail = ascii_address(hit.address)
        found = server.search(f"(mail={filter_value(mail)})", "cn", "sn", "ou", "mail",
                              "objectClass")
        if len(found) != 1:
            checks.fail(f"(mail={mail}) finds {len(found)} entries, not 1")
            continue
        entry = found[0]
        checks.equal(f"dn of {hit.address}", [dn_text(dn) for dn in entry.get("dn", [])],
                     [f"mail={mail},ou={hit.code},{LDAP_BASE}"])
        checks.equal(f"cn of {hit.address}", entry.get("cn"), [hit.name])
        checks.equal(f"sn of {hit.address}", entry.get("sn"), [surname(hit.name)])
        checks.equal(f"ou of {hit.address}", entry.get("ou"), [hit.department])
        checks.equal(f"mail of {hit.address}", entry.get("mail"), [mail])
        classes = [value.lower() for value in entry.get("objectclass", [])]
        checks.that("inetorgperson" in classes,
                    f"{hit.address} is no inetOrgPerson: {entry.get('objectclass')}")


def check_base(server, checks):
    found = server.search("(objectClass=*)", "objectClass", "dc", "o", "-s", "base")
    checks.equal("the base entry (dn, classes, dc, o)",
                 [(entry["dn"][0], sorted(entry.get("objectclass", [])), entry.get("dc"),
                   entry.get("o")) for entry in found],
                 [(LDAP_BASE, ["dcObject", "organization", "top"], ["kyn"], ["KYN"])])


def check_departments(server, checks):
    found = server.search("(objectClass=organizationalUnit)", "ou")
    checks.same_rows("department entries (dn, ou)",
                     [(entry["dn"][0], tuple(entry.get("ou", []))) for entry in found],
                     [(f"ou={code},{LDAP_BASE}", (code,)) for code in DISTINCT_CODES])
    people = server.search("(objectClass=inetOrgPerson)", "mail")
    checks.equal("number of people", len(people), len(LDIF_HITS))


def test(scratch, checks):
    result = scratch.kyn("--extract", "--format", "ldif", *CODES, expect=0)
    ldif = scratch.write("hits.ldif", result.stdout)
    stderr = result.stderr.decode("utf-8", "replace")
    for address in NOT_IN_LDIF:
        checks.that(f"{address} " in stderr, f"{address} is not named on stderr: {stderr!r}")
    check_ldif_text(ldif.read_bytes(), checks)
    server = Server(scratch)
    try:
        server.start()
        ldapadd(server, ldif)
        check_base(server, checks)
        check_hits(server, checks)
        check_departments(server, checks)
        add_again(scratch, server, checks)
        check_base(server, checks)
        check_hits(server, checks)
        check_departments(server, checks)
    finally:
        server.stop()


def add_again(scratch, server, checks):
    """The same hits again, and the empty code's, whose "ou=" no directory
    takes: every entry is there already, and nothing else is refused."""
    with open(scratch.path / "E-MAIL.KYN", "ab") as text_list:
        text_list.write(b"Tom Tim, Drift\r\n   tim@.kyn.example\r\n")
    scratch.kyn("--convert", expect=0)
    result = scratch.kyn("--extract", "--format", "ldif", *CODES, "", expect=0)
    stderr = result.stderr.decode("utf-8", "replace")
    checks.that("tim@.kyn.example (Tom Tim) is left out of the LDIF" in stderr,
                f"the empty code's hit is not named on stderr: {stderr!r}")
    again = ldapadd(server, scratch.write("again.ldif", result.stdout), "-c", expect=None)
    refusals = re.findall(r"ldap_add: (.*)", again.stderr.decode("utf-8", "replace"))
    checks.that(refusals and set(refusals) == {"Already exists (68)"},
                f"ldapadd -c of the LDIF again: {again.stderr.decode('utf-8', 'replace')}")
    checks.equal("ldapadd -c of the LDIF again: exit status", again.returncode, 68)


run_test(test)
