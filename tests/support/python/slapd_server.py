"""A slapd of the test's own: configured in a folder of the scratch
directory (mdb, suffix dc=kyn,dc=example, the core, cosine and
inetorgperson schemas), started in the foreground on free ports of
127.0.0.1 only, waited for until it answers, and stopped by its pid."""

import socket
import subprocess
import time

from script_test import Stop

SCHEMAS = "/etc/ldap/schema"  # Debian's slapd puts them there
MODULES = "/usr/lib/ldap"
LDAP_BASE = "dc=kyn,dc=example"
ROOT_DN = f"cn=admin,{LDAP_BASE}"
ROOT_PASSWORD = "only-for-this-test"  # the server listens on 127.0.0.1 for the test alone


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Slapd:
    """slapd in the foreground (-d 0), so that its pid is the server's;
    `global_lines` go in its configuration's global part, `database_lines`
    in its database's. A kind of server says what else it listens on
    (`listen`) and how it is asked whether it answers (`PROBE`)."""

    ATTEMPTS = 5  # another test may take the free port first
    READY_WITHIN = 20  # seconds

    # What ldapsearch asks after -H URL to learn that the server answers:
    # the root DSE, which even an empty directory has.
    PROBE = ["-b", "", "-s", "base", "-LLL", "namingContexts"]

    def __init__(self, scratch, global_lines="", database_lines=""):
        self.scratch = scratch
        self.folder = scratch.path / f"slapd-{free_port()}"
        self.folder.mkdir()
        (self.folder / "mdb").mkdir()
        self.conf = self.folder / "slapd.conf"
        self.conf.write_text(f"""\
include {SCHEMAS}/core.schema
include {SCHEMAS}/cosine.schema
include {SCHEMAS}/inetorgperson.schema
pidfile {self.folder}/slapd.pid
argsfile {self.folder}/slapd.args
modulepath {MODULES}
moduleload back_mdb
{global_lines}
database mdb
maxsize 536870912
suffix "{LDAP_BASE}"
rootdn "{ROOT_DN}"
rootpw {ROOT_PASSWORD}
directory {self.folder / "mdb"}
{database_lines}
""", "utf-8")
        self.process = None
        self.port = None

    def url(self):
        return f"ldap://127.0.0.1:{self.port}"

    def pick_ports(self):
        self.port = free_port()

    def listen(self):
        """The URLs slapd serves, once the ports are picked."""
        return [self.url() + "/"]

    def start(self):
        log_path = self.folder / "slapd.log"
        for _ in range(self.ATTEMPTS):
            self.pick_ports()
            with open(log_path, "wb") as log:
                self.process = subprocess.Popen(
                    ["slapd", "-d", "0", "-f", str(self.conf), "-h", " ".join(self.listen())],
                    env=self.scratch.env, stdin=subprocess.DEVNULL, stdout=log,
                    stderr=subprocess.STDOUT)
            if self._ready():
                return self
            self.stop()
        raise Stop("slapd did not start:\n" + log_path.read_text("utf-8", "replace"))

    def _ready(self):
        deadline = time.monotonic() + self.READY_WITHIN
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False  # it ended: the port was taken, or the configuration is bad
            answer = self.scratch.run(["ldapsearch", "-x", "-H", self.url(), "-o",
                                       "nettimeout=2", *self.PROBE], timeout=10)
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
