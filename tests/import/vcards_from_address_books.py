"""--import of the vCards address books write: khard makes a card of each
person in a vdir of the test's own (vCard 3.0 for half, 4.0 for the rest;
the work address first for some, the home one first for others, which
[import] address = "EMAIL;TYPE=work" picks), and abook converts its own
address book into vCards (2.1, the first address preferred, no ORG, so
the department is the table's name for the code). Each import gives the
list, passes --check, and changes nothing when run again; a file of cards
cut short before its END:VCARD fails and writes nothing."""

from import_fixture import (DEPARTMENTS, check_again_unchanged, check_imported, make_people,
                            run_test, stderr_of)

KHARD_PEOPLE = 160
ABOOK_PEOPLE = 600
# A department with a comma, which a card escapes in ORG.
DEPARTMENT_WITH_COMMA = "Mark, vatten och luft"


def khard_cards(scratch, people):
    vdir = scratch.path / "vdir"
    vdir.mkdir()
    config = scratch.write("khard.conf", f"[addressbooks]\n[[kyn]]\npath = {vdir}\n"
                                         "[general]\ndefault_action = list\n")
    expected = []
    for number, person in enumerate(people):
        department = DEPARTMENT_WITH_COMMA if number % 20 == 4 else DEPARTMENTS[person.code]
        work = person.mails[0] if person.mails else None
        emails = ""
        if work and number % 3 == 0:
            emails = f"Email :\n    home : home{number}@home.example\n    work : {work}\n"
        elif work:
            emails = f"Email :\n    work : {work}\n    home : home{number}@home.example\n"
        template = scratch.write(f"khard/{number}.yaml", f"""\
First name : {person.given}
Last name  : {person.surname}
Organisation :
    -
        - KYN
        - {department}
{emails}""")
        version = "3.0" if number % 2 == 0 else "4.0"
        scratch.run(["khard", "-c", str(config), "new", "-a", "kyn", "-i", str(template),
                     "--vcard-version", version], timeout=60, expect=0)
        if work:
            expected.append((f"{person.surname} {person.given}, {department}", work))
    cards = b"".join(path.read_bytes() for path in sorted(vdir.iterdir()))
    return scratch.write("khard.vcf", cards), expected


def abook_cards(scratch, people):
    """abook's own file, names given first as its users write them."""
    text = "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n"
    expected = []
    for number, person in enumerate(people):
        text += f"[{number}]\nname={person.given} {person.surname}\n"
        if person.mails:
            text += f"email={','.join(person.mails)}\n"
            expected.append((f"{person.surname} {person.given}, {DEPARTMENTS[person.code]}",
                             person.mails[0]))
        text += "\n"
    book = scratch.write("addressbook", text)
    out = scratch.path / "abook.vcf"
    scratch.run(["abook", "--datafile", str(book), "--convert", "--informat", "abook",
                 "--infile", str(book), "--outformat", "vcard", "--outfile", str(out)],
                timeout=60, expect=0)
    return out, expected


def test(scratch, checks):
    people = make_people(KHARD_PEOPLE + ABOOK_PEOPLE)
    khard, expected = khard_cards(scratch, people[:KHARD_PEOPLE])
    scratch.settings('address = "EMAIL;TYPE=work"\n')
    result = scratch.kyn("--import", str(khard))
    check_imported(scratch, result, expected, checks, "khard's cards")
    check_again_unchanged(scratch, [str(khard)], checks, "khard's cards")

    # abook writes a name of one word as the given name alone: none here.
    abook, expected = abook_cards(scratch, [p for p in people[KHARD_PEOPLE:]
                                            if " " not in p.surname])
    scratch.settings()
    result = scratch.kyn("--import", str(abook))
    check_imported(scratch, result, expected, checks, "abook's cards")
    check_again_unchanged(scratch, [str(abook)], checks, "abook's cards")

    raw = abook.read_bytes()
    cut = scratch.write("cut.vcf", raw[:raw.rindex(b"END:VCARD")])
    before = scratch.list_files()
    failed = scratch.kyn("--import", str(cut))
    checks.equal("cards cut short: exit status", failed.returncode, 1)
    checks.that(str(cut) in stderr_of(failed) and "END:VCARD" in stderr_of(failed),
                f"the message names the file and the card: {stderr_of(failed)!r}")
    checks.that(scratch.list_files() == before, "a failed import changed a file")


run_test(test)
