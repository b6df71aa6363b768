"""--format cc (what --print prints) as the copy line of a mail, read by
Python's email package as a mail program reads a Cc: header: one line with
LF at its end, the address of every hit followed by ", ", as KYN-DEPT.CC
holds them, a code given twice giving its hits twice. Each hit whose
address line holds that address alone, in a form mail programs read as it
stands, comes back from the header as that address, as often as its code
was given. (The line keeps the list's own text: an address line of two
addresses, a local part that needs quotes and an address with a comment go
out as the list holds them.)"""

import email
import email.policy

from formats_fixture import AWKWARD_LIST, CODES, HITS, as_mail_programs_read, run_test


def alone_on_their_lines():
    """The addresses of the list that are the only one of their line."""
    lines = AWKWARD_LIST.read_bytes().decode("utf-8").split("\r\n")[23:]
    return {line.strip() for line in lines if line.count("@") == 1}


def test(scratch, checks):
    raw = scratch.extract("cc")
    checks.that(raw.endswith(b"\n") and raw.count(b"\n") == 1 and b"\r" not in raw,
                f"cc: not one line ending in LF: {raw[:100]!r}")
    line = raw.decode("utf-8").rstrip("\n")
    header = email.message_from_string(f"Cc: {line}\n\n", policy=email.policy.default)["cc"]
    read = [address.addr_spec for address in header.addresses]
    alone = alone_on_their_lines()
    plain = [hit for hit in HITS if hit.address in alone and "(" not in hit.address
             and as_mail_programs_read(hit.address) == hit.address]
    checks.that(len(plain) >= 8, f"too few plain hits to look for: {plain}")
    for hit in plain:
        checks.equal(f"cc: times {hit.address} is read from the header", read.count(hit.address),
                     CODES.count(hit.code))


run_test(test)
