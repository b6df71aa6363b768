"""What the tests run as scripts share: the checks that collect every
fault of a run, a scratch directory of the test's own to run kyn-list and
the programs it is tested against in, and the run of one test that reports
and cleans up however it ends.

A test is a script run as  /usr/bin/python3 TEST.py KYN_LIST  with this
folder on PYTHONPATH (tests/CMakeLists.txt sets it); it prints what did not
match and exits 1, or prints "ok" and exits 0.
"""

import collections
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import traceback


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

    def same_rows(self, what, got, expected, most=None):
        """The same rows, each as often, in any order: the readers keep no
        order. Names at most `most` rows missing and as many not expected,
        where a fault would otherwise name thousands."""
        expected = [tuple(row) for row in expected]
        got = [tuple(row) for row in got]
        missing = collections.Counter(expected) - collections.Counter(got)
        extra = collections.Counter(got) - collections.Counter(expected)
        for row in sorted(missing, key=repr)[:most]:
            self.fail(f"{what}: missing {row!r}")
        for row in sorted(extra, key=repr)[:most]:
            self.fail(f"{what}: not expected {row!r}")


class Stop(Exception):
    """A fault after which the test cannot go on."""


# The tools may sit in sbin, which a user's PATH may lack.
TOOL_PATH = os.pathsep.join([os.environ.get("PATH", ""), "/usr/sbin", "/usr/bin"])


class Scratch:
    """A directory of the test's own, in which kyn-list is run (in
    `list_dir`, the directory itself unless a fixture says otherwise). The
    programs it starts have their home, their XDG directories and their
    temporary files here, and read no ldap.conf or .ldaprc of the
    machine's (LDAPNOINIT)."""

    RUN_TIMEOUT = 30  # seconds, for a program the test runs
    KYN_TIMEOUT = 30  # seconds, for kyn-list

    def __init__(self, kyn_list, prefix):
        self.kyn_list = kyn_list
        self.path = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
        self.list_dir = self.path
        home = {"HOME": self.path, "TMPDIR": self.path,
                "XDG_CONFIG_HOME": self.path / ".config", "XDG_CACHE_HOME": self.path / ".cache",
                "XDG_DATA_HOME": self.path / ".local/share",
                "XDG_STATE_HOME": self.path / ".local/state"}
        self.env = dict(os.environ, **{name: str(path) for name, path in home.items()},
                        LC_ALL="C.UTF-8", PATH=TOOL_PATH, LDAPNOINIT="1")
        for variable in ("LDAPCONF", "LDAPRC"):
            self.env.pop(variable, None)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def run(self, command, timeout=None, expect=None, **options):
        """Runs a program with no terminal and no input, bounded in time."""
        if timeout is None:
            timeout = self.RUN_TIMEOUT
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

    def kyn(self, *arguments, expect=None, timeout=None):
        """kyn-list run in the list's directory."""
        return self.run([self.kyn_list, "-C", str(self.list_dir), *arguments], expect=expect,
                        timeout=self.KYN_TIMEOUT if timeout is None else timeout)

    def write(self, name, content, mode=None):
        path = self.path / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(content, str):
            content = content.encode("utf-8")
        path.write_bytes(content)
        if mode is not None:
            path.chmod(mode)
        return path


def _stop_on_signal(signum, frame):
    # ctest's timeout and ^C end the test through its clean-up.
    raise SystemExit(f"stopped by signal {signum}")


def run_test(test, make_scratch):
    """Runs `test(scratch, checks)` in the scratch directory that
    `make_scratch(kyn_list)` makes for the kyn-list named by the first
    argument, reports and exits; the scratch directory is removed whatever
    happens, and a test's own clean-up (a server it started) runs first."""
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} KYN_LIST")
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, _stop_on_signal)
    checks = Checks()
    scratch = None
    try:
        scratch = make_scratch(sys.argv[1])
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
