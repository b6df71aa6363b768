"""What the end-to-end tests of kyn-list --import share: people made up
by the test (national letters, several addresses, none), the list they
must give, a scratch directory of the test's own to run kyn-list in, and
a slapd of the test's own, configured and served from that directory.

A test is a script run as  /usr/bin/python3 TEST.py KYN_LIST  (Debian's own
Python, which has the modules the address books need) with tests/support/
python on PYTHONPATH; it prints what did not match and exits 1, or prints
"ok" and exits 0. The expected list is worked out here from the people,
never taken from the program's output.
"""

import base64
import collections
import pathlib
import random

import script_test
import slapd_server
from script_test import Stop
from slapd_server import LDAP_BASE, ROOT_DN, ROOT_PASSWORD, free_port

HERE = pathlib.Path(__file__).resolve().parent
SAMPLE_LIST = HERE.parent.parent / "examples" / "E-MAIL.KYN"
HEADING_LINES = 23

# The departments of the people, as the settings name them for the tests:
# codes in the addresses, names with national letters.
DEPARTMENTS = {
    "qrt": "Hjortronlära",
    "bx": "Blåbärsodling",
    "sjo": "Sjölaboratoriet",
    "fen": "Fenologiska nätverket",
    "mark": "Mark och vattenkemi",
    "bot": "Botanik",
    "tra": "Träteknik",
    "hav": "Havsstationen Norrskär",
}

# Surnames begin with A to Z and with the national letters Å, Ä and Ö, a
# few with a small ä (which the letter jump finds apart from Ä).
FRONTS = ["Al", "Ask", "Berg", "Björk", "Dahl", "Ek", "Fager", "Gran", "Holm", "Is", "Jär",
          "Kvarn", "Lind", "Malm", "Nord", "Ors", "Palm", "Qvarn", "Ros", "Sand", "Sköld",
          "Tall", "Udd", "Vall", "Wad", "Xen", "Ytter", "Zetter", "Åker", "Ås", "Äng", "Älv",
          "Öst", "Ör", "ängs"]
ENDS = ["berg", "blad", "bo", "dal", "gren", "holm", "lund", "kvist", "ström", "vik",
        "mark", "näs", "sten", "by", "man", "sjö", "ås", "ling"]
GIVEN = ["Agnes", "Alva", "Anna", "Anders", "Arvid", "Astrid", "Berit", "Bertil", "Bo", "Dag",
         "Ebba", "Edvin", "Einar", "Elin", "Elsa", "Emil", "Erik", "Eva", "Folke", "Frida",
         "Göran", "Hanna", "Harald", "Ingrid", "Ivar", "Johan", "Karin", "Kerstin", "Lars",
         "Maja", "Mats", "Nils", "Oskar", "Per", "Ragnar", "Rut", "Sara", "Sigrid", "Sven",
         "Tove", "Ulla", "Ulf", "Vera", "Ylva", "Åsa", "Åke", "Örjan"]
ASCII = str.maketrans({"å": "a", "ä": "a", "ö": "o", "Å": "a", "Ä": "a", "Ö": "o"})

Person = collections.namedtuple("Person", "surname given code mails")


def make_people(count, seed=4711):
    """`count` people, each a distinct name; every 17th has no address,
    every 5th a second one (the first is the list's)."""
    rng = random.Random(seed)
    people, names = [], set()
    codes = sorted(DEPARTMENTS)
    while len(people) < count:
        surname = rng.choice(FRONTS) + rng.choice(ENDS)
        given = rng.choice(GIVEN)
        if (surname.lower(), given.lower()) in names:
            continue
        names.add((surname.lower(), given.lower()))
        code = codes[len(people) % len(codes)]
        local = f"{given}.{surname}".lower().translate(ASCII) + f".{len(people)}"
        mails = [f"{local}@{code}.kyn.example"]
        if len(people) % 5 == 1:
            mails.append(f"{local}@home.example")
        if len(people) % 17 == 3:
            mails = []
        people.append(Person(surname, given, code, mails))
    return people


def listed(people):
    """The (entry line, address) each person with an address must give."""
    return [(f"{p.surname} {p.given}, {DEPARTMENTS[p.code]}", p.mails[0]) for p in people
            if p.mails]


def settings_text(extra=""):
    lines = ["[departments]"] + [f'{code} = "{name}"' for code, name in DEPARTMENTS.items()]
    return "\n".join(lines) + "\n\n[import]\nlocale = \"sv\"\n" + extra


# Swedish alphabetical order, as ICU's collation for "sv" gives it for
# names of letters and blanks: a blank before "," before any letter,
# then a to z, å, ä, ö; letter case only where nothing else differs.
SWEDISH = " ," + "abcdefghijklmnopqrstuvwxyzåäö"


def swedish_key(text):
    return ([SWEDISH.index(c) if c in SWEDISH else len(SWEDISH) + ord(c) for c in text.lower()],
            [c.islower() is False for c in text])


# The letter jump's letters in the order the list gives them: A-Z (a-z
# with them), then Å, a small ä, Ä and Ö as Swedish orders them.
JUMP_GROUPS = [chr(c) for c in range(ord("A"), ord("Z") + 1)] + ["Å", "ä", "Ä", "Ö"]


def jump_group(line):
    first = line[:1]
    if "a" <= first <= "z":
        first = first.upper()
    return JUMP_GROUPS.index(first) if first in JUMP_GROUPS else len(JUMP_GROUPS)


class ImportedList:
    """E-MAIL.KYN as the import wrote it: its heading, its entries as
    (entry line, address) and its closing lines, in UTF-8."""

    def __init__(self, raw):
        self.raw = raw
        try:
            self.utf8 = raw.decode("utf-8").encode("utf-8") == raw and any(b > 127 for b in raw)
        except UnicodeDecodeError:
            self.utf8 = False
        text = raw.decode("utf-8") if self.utf8 else raw.decode("cp437")
        self.lines = text.split("\r\n")
        if self.lines and self.lines[-1] == "":
            self.lines.pop()
        self.heading = self.lines[:HEADING_LINES]
        self.entries = []
        body = self.lines[HEADING_LINES:]
        for before, line in zip(body, body[1:]):
            if "@" in line and "@" not in before:
                self.entries.append((before, line.strip()))


def check_list(raw, expected, checks, what="E-MAIL.KYN"):
    """The entries are those expected, each address line indented three
    blanks, in the letter jump's order and Swedish order within a letter."""
    imported = ImportedList(raw)
    checks.same_rows(f"{what}'s entries", imported.entries, expected, most=10)
    for line in imported.lines[HEADING_LINES:]:
        if "@" in line:
            checks.that(line.startswith("   ") and not line.startswith("    "),
                        f"{what}: an address line not indented three blanks: {line!r}")
    groups = [jump_group(entry) for entry, _ in imported.entries]
    checks.that(groups == sorted(groups),
                f"{what}: the initial letters are not in the letter jump's order: "
                f"{[entry[:1] for entry, _ in imported.entries][:200]}")
    for (a, _), (b, _) in zip(imported.entries, imported.entries[1:]):
        if jump_group(a) == jump_group(b) and swedish_key(a) > swedish_key(b):
            checks.fail(f"{what}: {a!r} before {b!r}, against Swedish order")
            break
    return imported


class Scratch(script_test.Scratch):
    """A directory of the test's own, with the list's directory in it, in
    which kyn-list is run."""

    RUN_TIMEOUT = 60
    KYN_TIMEOUT = 120

    def __init__(self, kyn_list):
        super().__init__(kyn_list, prefix="kyn-import-")
        self.list_dir = self.path / "list"
        self.list_dir.mkdir()

    def settings(self, extra=""):
        (self.list_dir / "kyn-list.toml").write_text(settings_text(extra), "utf-8")

    def list_files(self):
        """The bytes and times of E-MAIL.KYN and KYN-LIST.RND."""
        files = {}
        for name in ("E-MAIL.KYN", "KYN-LIST.RND"):
            path = self.list_dir / name
            files[name] = (path.read_bytes(), path.stat().st_mtime_ns) if path.exists() else None
        return files


def stderr_of(result):
    return result.stderr.decode("utf-8", "replace")


def stdout_of(result):
    return result.stdout.decode("utf-8", "replace")


def check_imported(scratch, result, expected, checks, what):
    """A finished import: its answer, the list it wrote, KYN-LIST.RND made
    beside it, nothing left over, and a clean --check; no progress line
    where stderr is no terminal."""
    if result.returncode != 0:
        raise Stop(f"{what}: exit status {result.returncode}: {stderr_of(result)}")
    checks.that("\r" not in stderr_of(result), f"{what}: a progress line on a pipe")
    raw = (scratch.list_dir / "E-MAIL.KYN").read_bytes()
    imported = check_list(raw, expected, checks, what)
    records = (scratch.list_dir / "KYN-LIST.RND").read_bytes()
    checks.equal(f"{what}: KYN-LIST.RND's records", len(records) // 80, len(imported.lines))
    leftovers = [p.name for p in scratch.list_dir.iterdir() if p.name.startswith(".")]
    checks.equal(f"{what}: files left in the list's directory", leftovers, [])
    check = scratch.kyn("--check")
    checks.equal(f"{what}: kyn-list --check after it",
                 (check.returncode, stdout_of(check)), (0, ""))
    return imported


def check_again_unchanged(scratch, import_arguments, checks, what):
    """A second import of the same source touches neither file, and a dry
    run of it finds nothing to change (exit 3)."""
    before = scratch.list_files()
    again = scratch.kyn("--import", *import_arguments)
    checks.equal(f"{what}: a second import's exit status", again.returncode, 0)
    checks.that("nothing changed" in stdout_of(again),
                f"{what}: the second import says {stdout_of(again)!r}")
    checks.that(scratch.list_files() == before,
                f"{what}: a second import of the same source changed a file or its time")
    dry = scratch.kyn("--import", "--dry-run", *import_arguments)
    checks.equal(f"{what}: a dry run after it", dry.returncode, 3)
    checks.that(scratch.list_files() == before, f"{what}: the dry run touched a file")


# -- slapd -----------------------------------------------------------------

def ldif_value(attribute, value):
    """A line of LDIF, in base64 where the value is not plain ASCII."""
    if all(32 <= ord(c) < 127 for c in value) and not value.startswith((" ", ":", "<")):
        return f"{attribute}: {value}\n"
    return f"{attribute}:: {base64.b64encode(value.encode('utf-8')).decode('ascii')}\n"


def people_ldif(people, base=LDAP_BASE):
    """The base, an organizational unit, and an inetOrgPerson per person
    with their department in ou and each of their addresses in mail."""
    text = (f"dn: {base}\nobjectClass: top\nobjectClass: dcObject\nobjectClass: organization\n"
            f"dc: kyn\no: KYN\n\n"
            f"dn: ou=people,{base}\nobjectClass: organizationalUnit\nou: people\n\n")
    for number, person in enumerate(people):
        text += f"dn: uid=p{number},ou=people,{base}\n"
        text += "objectClass: inetOrgPerson\n"
        text += f"uid: p{number}\n"
        text += ldif_value("cn", f"{person.given} {person.surname}")
        text += ldif_value("sn", person.surname)
        text += ldif_value("givenName", person.given)
        text += ldif_value("ou", DEPARTMENTS[person.code])
        for mail in person.mails:
            text += f"mail: {mail}\n"
        text += "\n"
    return text


class Slapd(slapd_server.Slapd):
    """A directory of the people, loaded by slapadd before slapd starts,
    served on ldap:// and, where asked, on ldaps:// with `tls` and on an
    ldapi:// socket; `config` lines go in its global part, `access` lines
    in its database's."""

    # slapd's own limit is 500 entries for an answer, paged or not.
    UNLIMITED = "sizelimit unlimited"

    # The base itself, asked as the root DN: the loaded database answers.
    PROBE = ["-D", ROOT_DN, "-w", ROOT_PASSWORD, "-b", LDAP_BASE, "-s", "base", "-LLL", "dn"]

    def __init__(self, scratch, ldif, config=UNLIMITED, access="", tls=None, ldapi=False):
        tls_lines = ""
        if tls:
            tls_lines = (f"TLSCACertificateFile {tls.ca}\nTLSCertificateFile {tls.certificate}\n"
                         f"TLSCertificateKeyFile {tls.key}\n")
        super().__init__(scratch, global_lines=tls_lines + config, database_lines=access)
        self.tls = tls
        self.socket = self.folder / "ldapi" if ldapi else None
        self.tls_port = None
        ldif_file = self.folder / "people.ldif"
        ldif_file.write_text(ldif, "utf-8")
        # -q: the generated entries are known to be well-formed; it makes
        # the load of a few thousand quick.
        scratch.run(["slapadd", "-q", "-f", str(self.conf), "-l", str(ldif_file)],
                    timeout=120, expect=0)

    def url(self, scheme="ldap"):
        if scheme == "ldapi":
            return "ldapi://" + str(self.socket).replace("/", "%2F")
        port = self.tls_port if scheme == "ldaps" else self.port
        return f"{scheme}://127.0.0.1:{port}"

    def pick_ports(self):
        super().pick_ports()
        self.tls_port = free_port()

    def listen(self):
        listen = super().listen()
        if self.tls:
            listen.append(self.url("ldaps") + "/")
        if self.socket:
            listen.append(self.url("ldapi") + "/")
        return listen


Certificates = collections.namedtuple("Certificates", "ca certificate key")


def make_certificates(scratch, name="ca"):
    """A CA of the test's own and a certificate it signs for the server at
    127.0.0.1 (and localhost), made with openssl in the scratch directory."""
    folder = scratch.path / name
    folder.mkdir()
    run = lambda *arguments: scratch.run(["openssl", *arguments], timeout=60, expect=0)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
        "-subj", f"/CN=KYN test CA {name}", "-keyout", str(folder / "ca.key"),
        "-out", str(folder / "ca.pem"))
    run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
        "-keyout", str(folder / "server.key"), "-out", str(folder / "server.csr"))
    (folder / "names.ext").write_text("subjectAltName = IP:127.0.0.1, DNS:localhost\n")
    run("x509", "-req", "-in", str(folder / "server.csr"), "-CA", str(folder / "ca.pem"),
        "-CAkey", str(folder / "ca.key"), "-CAcreateserial", "-days", "2",
        "-extfile", str(folder / "names.ext"), "-out", str(folder / "server.pem"))
    return Certificates(folder / "ca.pem", folder / "server.pem", folder / "server.key")


# -- running a test ---------------------------------------------------------

def run_test(test):
    """Runs `test(scratch, checks)` in a scratch directory of its own,
    reports and exits (script_test.run_test)."""
    script_test.run_test(test, Scratch)
