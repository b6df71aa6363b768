"""--format vcard in khard, an address book that reads a vdir (a directory
of .vcf files): each card goes in as a file of its own, khard's temporary
config names the directory, and "khard email --parsable" lists each hit's
address, as a work address, with no card left out for want of a UID. Each
card's UID is the name-based UUID of its address, the same on every run,
so the cards of a second extraction, taken in beside the first, are the
same people: khard lists each once, the later card in place of the
earlier."""

import re
import uuid

from formats_fixture import CODES, HITS, run_test


def cards(raw):
    text = raw.decode("utf-8").replace("\r\n ", "")  # unfolded
    return ["BEGIN:VCARD" + card for card in text.split("BEGIN:VCARD")[1:]]


def uid_of(card):
    match = re.search(r"^UID:(.*)\r$", card, re.MULTILINE)
    return match[1] if match else None


def expected_uid(address):
    return f"urn:uuid:{uuid.uuid5(uuid.NAMESPACE_URL, 'mailto:' + address)}"


def khard(scratch, *arguments):
    return scratch.run(["khard", "-c", str(scratch.path / "khard.conf"), *arguments],
                       timeout=60, expect=0)


def take_in(scratch, raw, run):
    for number, card in enumerate(cards(raw)):
        scratch.write(f"vdir/run{run}-{number}.vcf", card)


def test(scratch, checks):
    (scratch.path / "vdir").mkdir()
    scratch.write("khard.conf", f"""\
[addressbooks]
[[kyn]]
path = {scratch.path / "vdir"}
[general]
default_action = list
""")
    first = scratch.extract("vcard")
    checks.same_rows("UIDs", [(uid_of(card),) for card in cards(first)],
                     [(expected_uid(hit.address),) for hit in HITS])
    take_in(scratch, first, 1)
    listed = khard(scratch, "email", "--parsable")
    checks.that(b"no UID" not in listed.stderr, f"khard: {listed.stderr!r}")
    emails = [line.split("\t") for line in listed.stdout.decode("utf-8").splitlines()]
    checks.same_rows("khard email --parsable (address, type)",
                     [(row[0], row[2]) for row in emails if len(row) == 3],
                     [(hit.address, "work") for hit in HITS])

    again = scratch.kyn("--extract", "--format", "vcard", *CODES, expect=0).stdout
    checks.equal("a second run's cards", again, first)
    take_in(scratch, again, 2)
    listed = khard(scratch, "list", "--parsable")
    checks.same_rows("khard list --parsable after the second run (uid)",
                     [(line.split("\t")[0],)
                      for line in listed.stdout.decode("utf-8").splitlines()],
                     [(expected_uid(hit.address),) for hit in HITS])


run_test(test)
