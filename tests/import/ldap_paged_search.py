"""--import from a real slapd of the test's own: a few thousand people with
national letters, several addresses and none, behind a size limit below
their number, which the import reads past page by page (RFC 2696), asking
again from the start once the answer at once ends at the limit. The
list has every person with an address (the first), none twice, in the
letter jump's order and Swedish order within a letter, the sample list's
heading byte for byte, and passes --check; those without an address are
named. A second import changes nothing, a dry run of it finds nothing
(exit 3); a filter that finds a few people is refused without --force,
and taken with it; a server that is not there fails and writes nothing.
"""

from import_fixture import (LDAP_BASE, SAMPLE_LIST, Slapd, check_again_unchanged,
                            check_imported, listed, make_people, people_ldif, run_test,
                            stderr_of, stdout_of)

PEOPLE = 3000
SIZE_LIMIT = 500


def test(scratch, checks):
    people = make_people(PEOPLE)
    expected = listed(people)
    scratch.settings()
    sample = SAMPLE_LIST.read_bytes()
    (scratch.list_dir / "E-MAIL.KYN").write_bytes(sample)
    scratch.kyn("--convert", expect=0)
    # The administrator lets a paged search past the limit of one answer,
    # as Active Directory's page size of 1000 does.
    server = Slapd(scratch, people_ldif(people),
                   config=f"sizelimit size.soft={SIZE_LIMIT} size.hard={SIZE_LIMIT} "
                          "size.prtotal=unlimited").start()
    try:
        url = server.url() + f"/ou=people,{LDAP_BASE}??sub?(objectClass=inetOrgPerson)"
        whole = scratch.run(["ldapsearch", "-x", "-H", server.url(), "-LLL", "-b", LDAP_BASE,
                             "(objectClass=inetOrgPerson)", "dn"])
        checks.equal("ldapsearch without paging meets the size limit", whole.returncode, 4)

        dry = scratch.kyn("--import", "--dry-run", url)
        checks.equal("the first dry run's exit status", dry.returncode, 0)
        # Each person is added, or changes from a person of the sample list
        # of that name; the sample's 300 are removed but for those.
        lines = stdout_of(dry).splitlines()
        coming = [line for line in lines if line.startswith(("+ ", "~ "))]
        checks.equal("the people the dry run adds or changes", len(coming), len(expected))
        checks.equal("the dry run's people removed or changed",
                     len([line for line in lines if line.startswith(("- ", "~ "))]), 300)
        checks.that((scratch.list_dir / "E-MAIL.KYN").read_bytes() == sample,
                    "the dry run changed E-MAIL.KYN")

        result = scratch.kyn("--import", "--force", url)
        imported = check_imported(scratch, result, expected, checks, "the paged import")
        checks.equal("the heading, byte for byte", imported.raw[:len(heading_of(sample))],
                     heading_of(sample))
        # Each named once, though the server's limit made the import ask
        # again from the start, page by page.
        without = [p for p in people if not p.mails]
        for person in without[:5]:
            said = stderr_of(result).count(f"({person.surname} {person.given}): no address; "
                                           "left out")
            checks.equal(f"{person.surname} {person.given} without an address: times named",
                         said, 1)
        check_again_unchanged(scratch, [url], checks, "the paged import")

        before = scratch.list_files()
        narrow = server.url() + f"/ou=people,{LDAP_BASE}??sub?(sn=Berg*)"
        refused = scratch.kyn("--import", narrow)
        checks.equal("a filter finding few people: exit status", refused.returncode, 1)
        checks.that("fewer than half" in stderr_of(refused) and "--force" in stderr_of(refused),
                    f"the refusal says {stderr_of(refused)!r}")
        checks.that(scratch.list_files() == before, "a refused import changed a file")
        forced = scratch.kyn("--import", "--force", narrow)
        check_imported(scratch, forced, [row for row in expected if row[0].startswith("Berg")],
                       checks, "the forced import")
    finally:
        server.stop()

    before = scratch.list_files()
    gone = scratch.kyn("--import", url)
    checks.equal("a server that is not there: exit status", gone.returncode, 1)
    checks.that(url in stderr_of(gone) and "cannot reach the server" in stderr_of(gone),
                f"the message names the source and the cause: {stderr_of(gone)!r}")
    checks.that(scratch.list_files() == before, "a failed import changed a file")


def heading_of(raw):
    """Lines 1-23 with their CR LF."""
    end = 0
    for _ in range(23):
        end = raw.index(b"\r\n", end) + 2
    return raw[:end]


run_test(test)
