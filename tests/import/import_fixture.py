"""What the end-to-end tests of kyn-list --import share: people made up
by the test (national letters, several addresses, none), the list they
must give, a scratch directory of the test's own to run kyn-list in, and
a slapd of the test's own, configured and served from that directory.

A test is a script run as  /usr/bin/python3 TEST.py KYN_LIST  (Debian's own
Python, which has the modules the address books need); it prints what did
not match and exits 1, or prints "ok" and exits 0. The expected list is
worked out here from the people, never taken from the program's output.
"""

import base64
import collections
import os
import pathlib
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback

HERE = pathlib.Path(__file__).resolve().parent
SAMPLE_LIST = HERE.parent.parent / "examples" / "E-MAIL.KYN"
HEADING_LINES = 23
LDAP_BASE = "dc=kyn,dc=example"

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


class Checks:
    """Collects what did not match, so that one run names every fault."""

    def __init__(self):
        self.failures = []

    def fail(self, message):
        self.failures.append(message)

    def equal(self, what, got, expected):
        if got != expected:
            self.fail(f"{what}:\n    got      {got!r}\n    expected {expected!r}")

    def that(self, condition, message):
        if not condition:
            self.fail(message)

    def same_rows(self, what, got, expected):
        missing = collections.Counter(expected) - collections.Counter(got)
        extra = collections.Counter(got) - collections.Counter(expected)
        for row in sorted(missing, key=repr)[:10]:
            self.fail(f"{what}: missing {row!r}")
        for row in sorted(extra, key=repr)[:10]:
            self.fail(f"{what}: not expected {row!r}")


class Stop(Exception):
    """A fault after which the test cannot go on."""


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
    checks.same_rows(f"{what}'s entries", imported.entries, expected)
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


# The tools may sit in sbin, which a user's PATH may lack.
TOOL_PATH = os.pathsep.join([os.environ.get("PATH", ""), "/usr/sbin", "/usr/bin"])


class Scratch:
    """A directory of the test's own, in which kyn-list is run; the
    programs it starts keep their state and temporary files here too, and
    read no ldap.conf or .ldaprc of the machine's (LDAPNOINIT)."""

    def __init__(self, kyn_list):
        self.kyn_list = kyn_list
        self.path = pathlib.Path(tempfile.mkdtemp(prefix="kyn-import-"))
        self.env = dict(os.environ, HOME=str(self.path), TMPDIR=str(self.path),
                        LC_ALL="C.UTF-8", PATH=TOOL_PATH, LDAPNOINIT="1")
        for variable in ("LDAPCONF", "LDAPRC", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
            self.env.pop(variable, None)
        self.list_dir = self.path / "list"
        self.list_dir.mkdir()

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def run(self, command, timeout=60, expect=None, **options):
        """Runs a program with no terminal and no input, bounded in time."""
        try:
            result = subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=timeout,
                                    start_new_session=True, **options)
        except subprocess.TimeoutExpired:
            raise Stop(f"{command[0]} took longer than {timeout} s: {command}")
        if expect is not None and result.returncode != expect:
            raise Stop(f"{command} exited {result.returncode}, not {expect}:\n"
                       + result.stdout.decode("utf-8", "replace")
                       + result.stderr.decode("utf-8", "replace"))
        return result

    def kyn(self, *arguments, expect=None, timeout=120):
        """kyn-list run in the list's directory."""
        return self.run([self.kyn_list, "-C", str(self.list_dir), *arguments], expect=expect,
                        timeout=timeout)

    def write(self, name, content, mode=None):
        path = self.path / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(content, str):
            content = content.encode("utf-8")
        path.write_bytes(content)
        if mode is not None:
            path.chmod(mode)
        return path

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

SCHEMAS = "/etc/ldap/schema"  # Debian's slapd puts them there
MODULES = "/usr/lib/ldap"
ROOT_DN = f"cn=admin,{LDAP_BASE}"
ROOT_PASSWORD = "only-for-this-test"  # the server listens on 127.0.0.1 for the test alone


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


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Slapd:
    """slapd in the foreground (-d 0), so that its pid is the server's,
    with an mdb database in the scratch directory loaded by slapadd before
    it starts; `config` lines go in its global part, `access` lines in its
    database's."""

    ATTEMPTS = 5  # another test may take the free port first
    READY_WITHIN = 20  # seconds

    # slapd's own limit is 500 entries for an answer, paged or not.
    UNLIMITED = "sizelimit unlimited"

    def __init__(self, scratch, ldif, config=UNLIMITED, access="", tls=None, ldapi=False):
        self.scratch = scratch
        self.folder = scratch.path / f"slapd-{free_port()}"
        self.folder.mkdir()
        (self.folder / "mdb").mkdir()
        self.tls = tls
        self.socket = self.folder / "ldapi" if ldapi else None
        tls_lines = ""
        if tls:
            tls_lines = (f"TLSCACertificateFile {tls.ca}\nTLSCertificateFile {tls.certificate}\n"
                         f"TLSCertificateKeyFile {tls.key}\n")
        self.conf = self.folder / "slapd.conf"
        self.conf.write_text(f"""\
include {SCHEMAS}/core.schema
include {SCHEMAS}/cosine.schema
include {SCHEMAS}/inetorgperson.schema
pidfile {self.folder}/slapd.pid
argsfile {self.folder}/slapd.args
modulepath {MODULES}
moduleload back_mdb
{tls_lines}{config}
database mdb
maxsize 536870912
suffix "{LDAP_BASE}"
rootdn "{ROOT_DN}"
rootpw {ROOT_PASSWORD}
directory {self.folder / "mdb"}
{access}
""", "utf-8")
        ldif_file = self.folder / "people.ldif"
        ldif_file.write_text(ldif, "utf-8")
        # -q: the generated entries are known to be well-formed; it makes
        # the load of a few thousand quick.
        scratch.run(["slapadd", "-q", "-f", str(self.conf), "-l", str(ldif_file)],
                    timeout=120, expect=0)
        self.process = None
        self.port = None

    def url(self, scheme="ldap"):
        if scheme == "ldapi":
            return "ldapi://" + str(self.socket).replace("/", "%2F")
        port = self.tls_port if scheme == "ldaps" else self.port
        return f"{scheme}://127.0.0.1:{port}"

    def start(self):
        for _ in range(self.ATTEMPTS):
            self.port = free_port()
            self.tls_port = free_port()
            listen = [f"ldap://127.0.0.1:{self.port}/"]
            if self.tls:
                listen.append(f"ldaps://127.0.0.1:{self.tls_port}/")
            if self.socket:
                listen.append(self.url("ldapi") + "/")
            log = open(self.folder / "slapd.log", "wb")
            self.process = subprocess.Popen(
                ["slapd", "-d", "0", "-f", str(self.conf), "-h", " ".join(listen)],
                env=self.scratch.env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT)
            log.close()
            if self._ready():
                return self
            self.stop()
        raise Stop("slapd did not start:\n"
                   + (self.folder / "slapd.log").read_text("utf-8", "replace"))

    def _ready(self):
        deadline = time.monotonic() + self.READY_WITHIN
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False  # the port was taken, or the configuration is bad
            answer = self.scratch.run(["ldapsearch", "-x", "-H", self.url(), "-o", "nettimeout=2",
                                       "-D", ROOT_DN, "-w", ROOT_PASSWORD,
                                       "-b", LDAP_BASE, "-s", "base", "-LLL", "dn"], timeout=10)
            if answer.returncode == 0:
                return True
            time.sleep(0.1)
        return False

    def stop(self):
        if self.process is None or self.process.poll() is not None:
            return
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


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

def _stop_on_signal(signum, frame):
    # ctest's timeout and ^C end the test through its clean-up.
    raise SystemExit(f"stopped by signal {signum}")


def run_test(test):
    """Runs `test(scratch, checks)` on the kyn-list named by the first
    argument, reports and exits; the scratch directory is removed whatever
    happens, and a test's own clean-up (a server it started) runs first."""
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} KYN_LIST")
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, _stop_on_signal)
    checks = Checks()
    scratch = None
    try:
        scratch = Scratch(sys.argv[1])
        test(scratch, checks)
    except Stop as stop:
        checks.fail(str(stop))
    except Exception:
        checks.fail(traceback.format_exc())
    finally:
        if scratch is not None:
            scratch.remove()
    if checks.failures:
        for failure in checks.failures:
            print("FAIL:", failure)
        sys.exit(1)
    print("ok")
