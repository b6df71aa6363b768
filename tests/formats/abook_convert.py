"""--format vcard and --format ldif taken into abook, by its own converter
("abook --convert --informat vcard" and "--informat ldif"), read back one
person a line: each hit's address, and a name that is the hit's. abook
keeps a long name only up to the end of its first line (a vCard's fold,
the LDIF's 64 bytes) and leaves a vCard's escapes ("\\;") in a name and an
address, so the name read back is the start of the hit's, and both are
escaped as the vCard writes them.
The LDIF holds what a directory can take: the domain in ASCII, and
neither the address in capitals that a directory takes for the other nor
the local part that is not ASCII."""

from formats_fixture import ASCII_DOMAINS, HITS, NOT_IN_LDIF, run_test

FORMAT = "{name}\t{email}"


def read_by_abook(scratch, informat, raw):
    infile = scratch.write(f"hits.{informat}", raw)
    result = scratch.run(["abook", "--datafile", str(scratch.path / "addressbook"), "--convert",
                          "--informat", informat, "--infile", str(infile),
                          "--outformat", "custom", "--outformatstr", FORMAT], expect=0)
    return [line.split("\t") for line in result.stdout.decode("utf-8").splitlines()]


def vcard_escaped(text):
    return "".join("\\" + char if char in "\\,;" else char for char in text)


def ascii_address(address):
    local, _, domain = address.rpartition("@")
    return f"{local}@{ASCII_DOMAINS.get(domain, domain)}"


def check(what, people, hits, checks):
    checks.same_rows(f"abook {what} (address)", [(person[-1],) for person in people],
                     [(address,) for address, _ in hits])
    names = dict(hits)
    for person in people:
        name, address = person[0], person[-1]
        whole = names.get(address, "")
        checks.that(len(person) == 2 and name and whole.startswith(name),
                    f"abook {what}: {address} is named {name!r}, not the start of {whole!r}")


def test(scratch, checks):
    check("--informat vcard", read_by_abook(scratch, "vcard", scratch.extract("vcard")),
          [(vcard_escaped(hit.address), vcard_escaped(hit.name)) for hit in HITS], checks)
    check("--informat ldif", read_by_abook(scratch, "ldif", scratch.extract("ldif")),
          [(ascii_address(hit.address), hit.name) for hit in HITS
           if hit.address not in NOT_IN_LDIF], checks)


run_test(test)
