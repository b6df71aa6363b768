"""--format vcard read by python3-vobject: every card parses, and its FN, N,
EMAIL (a work address) and ORG are those of one hit, its UID the
name-based UUID of the address. Lines end in CR LF and are folded at
75 octets with no character cut in two, as RFC 6350 asks."""

import uuid

from formats_fixture import (HITS, ORGANISATION, crlf_lines, given_names, run_test,
                             surname)

try:
    import vobject
except ImportError:
    raise SystemExit("python3-vobject is not installed (scripts/test installs it)")

LONGEST_LINE = 75  # octets, without the CR LF


def check_lines(raw, checks):
    for number, line in enumerate(crlf_lines("vcard", raw, checks), 1):
        checks.that(len(line) <= LONGEST_LINE,
                    f"vcard: line {number} is {len(line)} octets long: {line!r}")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            checks.fail(f"vcard: line {number} cuts a character in two: {line!r}")


def card_fields(card):
    name = value_of(card, "n")
    if isinstance(name, vobject.vcard.Name):
        family, given = name.family, name.given
    else:
        family = given = name  # what says there is no one N
    return tuple(as_compared(value) for value in (
        value_of(card, "version"), value_of(card, "fn"), family, given,
        value_of(card, "email"), value_of(card, "org")))


def value_of(card, property_name):
    """The value of the card's one line of this property; a text that says
    how many there are where there is not exactly one."""
    lines = card.contents.get(property_name, [])
    if len(lines) != 1:
        return f"<{len(lines)} {property_name.upper()} lines>"
    return lines[0].value


def as_compared(value):
    # vobject gives a list where a value holds several, as an unescaped "," or
    # ";" makes it.
    return tuple(map(as_compared, value)) if isinstance(value, list) else value


def test(scratch, checks):
    raw = scratch.extract("vcard")
    check_lines(raw, checks)
    try:
        cards = list(vobject.readComponents(raw.decode("utf-8", "replace")))
    except vobject.base.ParseError as error:
        checks.fail(f"vcard does not parse: {error}")
        return
    for card in cards:
        checks.equal("a card's type", card.name, "VCARD")
    # The UID of a card is that of its address on every run: an address book
    # takes a second import as the same people.
    checks.same_rows("vcard (UID, EMAIL, its TYPE)",
                     [(value_of(card, "uid"), value_of(card, "email"),
                       tuple(card.contents["email"][0].params.get("TYPE", []))
                       if "email" in card.contents else None) for card in cards],
                     [(f"urn:uuid:{uuid.uuid5(uuid.NAMESPACE_URL, 'mailto:' + hit.address)}",
                       hit.address, ("work",)) for hit in HITS])
    checks.same_rows("vcard (version, FN, N family, N given, EMAIL, ORG)",
                     [card_fields(card) for card in cards],
                     [("4.0", hit.name, surname(hit.name), given_names(hit.name),
                       hit.address, (ORGANISATION, hit.department)) for hit in HITS])


run_test(test)
