"""Running Windows programs under Wine for end-to-end tests.

run() starts a program through tools/wine-run in a given working folder and
returns its standard output, standard error and exit code separately, as
bytes. Standard input is /dev/null, or, when keys are to be pressed, a
pseudo-terminal that is also the program's controlling terminal: the programs
read keys from the console, which Wine builds on that terminal, while their two
output streams still go to files.

Wine runs with LANG=C, so that the ANSI code page is 1252 and the OEM code
page 437, and with LC_CTYPE=C.UTF-8 (LC_ALL unset), so that Linux file names
are UTF-8: a program sees the Linux name "caf\u00e9" as the ANSI bytes
b"caf\xe9". (With LC_ALL=C Wine would strip the high bit of every byte of a
Linux name and could not make such names at all.) The drive Z: is the Linux
root.

make_tree() and read_tree() build a folder tree from a dict and read one back:
a name (a str, stored as UTF-8) maps to bytes (a file and its contents) or to
a dict (a folder).

Standard library only.
"""

import fcntl
import os
import pty
import resource
import shutil
import signal
import subprocess
import tempfile
import termios
import time
import tty
import unittest
from collections import namedtuple
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
WINE_RUN = REPO / "tools" / "wine-run"

Result = namedtuple("Result", "out err code")


def wine_env():
    """The environment of a Wine run: the tests' prefix, no Wine messages, the locale above."""
    env = dict(os.environ)
    if not env.get("WINEPREFIX"):
        env["WINEPREFIX"] = env.get("KESTRAV_WINEPREFIX") or str(REPO / "build" / "win32" / "wineprefix")
    env.pop("LC_ALL", None)
    env.update(WINEDEBUG="-all", LANG="C", LC_CTYPE="C.UTF-8", WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


def _ensure_prefix(env):
    # tools/wine-run makes the prefix on first use, under a lock.
    if not (Path(env["WINEPREFIX"]) / "system.reg").exists():
        subprocess.run([str(WINE_RUN), "cmd", "/c", "exit"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def _controlling_tty():
    # In the child: a session of its own with the pseudo-terminal (its stdin)
    # as controlling terminal.
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def _limit(data_limit, file_limit, then):
    # In the child: the limits, then the rest of its setup, if any.
    def setup():
        if data_limit is not None:
            resource.setrlimit(resource.RLIMIT_DATA, (data_limit, data_limit))
        if file_limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        if then:
            then()
    return setup


def _drain(fd):
    # The console echoes keys and writes its own sequences to the terminal;
    # read them so that the terminal never fills up.
    while True:
        try:
            if not os.read(fd, 4096):
                return
        except OSError:
            return


# Now and then, on a busy machine, Wine ends a process with exit code 1 before
# the program has started, writing nothing: its own early set-up failed (under
# a small data limit it does so every time). The programs run here never end so
# of their own accord: kestrav writes a line before each exit with code 1 (a
# test interrupts it only after one), and a failing command of a batch that cmd
# runs writes its own. Such a run is made again, up to this many times. Under a
# data limit that end is what the test looks for, and it is returned at once.
STARTUP_RETRIES = 3


def run(program, args=(), cwd=None, keys=None, console=False, sigint_when=None, timeout=30, data_limit=None,
        file_limit=None, env=None):
    """Runs program (a Windows program path, or a Wine command such as "cmd")
    under Wine with the arguments in cwd; returns Result(out, err, code).

    keys: bytes pressed on the console, one byte a key, typed ahead at start;
        or a list of (text, keys): each keys waits until standard error (or
        standard output) holds text as many times as listed so far. keys may
        be a function, called then, that returns the bytes to press.
    console: give the program a console (a pseudo-terminal) even without keys.
    sigint_when: bytes, or (bytes, n); once standard error holds them (n
        times), SIGINT goes to the program (Wine turns it into a console
        Ctrl+C event).
    data_limit: bytes of data memory (RLIMIT_DATA: writable private mappings,
        the committed heap among them) that the program's Wine process may
        hold; a wineserver that it starts holds the same limit.
    file_limit: bytes that a file written by the program may reach
        (RLIMIT_FSIZE), with SIGXFSZ ignored: a write past it fails as on a
        full disk, having written what fits. A wineserver that it starts
        holds the same limit.
    env: more environment variables for the program.
    """
    once = (program, args, cwd, keys, console, sigint_when, timeout, data_limit, file_limit, env)
    result = _run_once(*once)
    for _ in range(STARTUP_RETRIES):
        if data_limit is not None or result != (b"", b"", 1):
            break
        time.sleep(0.5)
        result = _run_once(*once)
    return result


def _run_once(program, args, cwd, keys, console, sigint_when, timeout, data_limit, file_limit, env):
    extra_env = env
    env = wine_env()
    env.update(extra_env or {})
    _ensure_prefix(env)
    if isinstance(sigint_when, (bytes, bytearray)):
        sigint_when = (bytes(sigint_when), 1)
    argv = [str(WINE_RUN), str(program)] + [a if isinstance(a, (str, bytes)) else str(a) for a in args]
    use_pty = console or keys is not None
    with tempfile.TemporaryFile() as fout, tempfile.TemporaryFile() as ferr:
        master = slave = None
        if use_pty:
            master, slave = pty.openpty()
            tty.setraw(slave)
            stdin, preexec = slave, _controlling_tty
        else:
            stdin, preexec = subprocess.DEVNULL, None
        if data_limit is not None or file_limit is not None:
            preexec = _limit(data_limit, file_limit, preexec)
        # The file-size limit would hold for the output files too: the streams
        # then go through pipes, copied into the files as they come.
        outputs, pipes = (fout, ferr), []
        if file_limit is not None:
            for f in (fout, ferr):
                rfd, wfd = os.pipe()
                os.set_blocking(rfd, False)
                pipes.append((rfd, wfd, f))
            outputs = [wfd for _, wfd, _ in pipes]
        proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=stdin, stdout=outputs[0], stderr=outputs[1],
                                preexec_fn=preexec)
        for _, wfd, _ in pipes:
            os.close(wfd)
        if use_pty:
            os.close(slave)
            os.set_blocking(master, False)
        try:
            steps = []
            if isinstance(keys, (bytes, bytearray)):
                os.write(master, bytes(keys))
            elif keys:
                steps = list(keys)
            deadline = time.monotonic() + timeout
            seen = {}
            while proc.poll() is None:
                if time.monotonic() > deadline:
                    proc.kill()
                    raise TimeoutError("%s did not end within %s s" % (program, timeout))
                if master is not None:
                    _drain(master)
                _copy(pipes)
                if steps or sigint_when:
                    text = _read(ferr) + _read(fout)
                    while steps:
                        marker, press = steps[0]
                        seen[marker] = seen.get(marker, 0) + 1
                        if text.count(marker) >= seen[marker]:
                            os.write(master, press() if callable(press) else press)
                            steps.pop(0)
                        else:
                            seen[marker] -= 1
                            break
                    if sigint_when and _read(ferr).count(sigint_when[0]) >= sigint_when[1]:
                        os.kill(proc.pid, signal.SIGINT)
                        sigint_when = None
                time.sleep(0.01)
            code = proc.wait()
            _copy(pipes)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            if master is not None:
                os.close(master)
            for rfd, _, _ in pipes:
                os.close(rfd)
        return Result(_read(fout), _read(ferr), code)


def _copy(pipes):
    # Whatever the pipes hold, into their files. A wineserver started by the
    # program may keep a pipe open: what is there is read, and no end awaited.
    for rfd, _, f in pipes:
        while True:
            try:
                data = os.read(rfd, 65536)
            except BlockingIOError:
                break
            if not data:
                break
            os.write(f.fileno(), data)


def _read(f):
    # pread leaves the offset alone: the program writes through the same one.
    fd = f.fileno()
    return os.pread(fd, os.fstat(fd).st_size, 0)


def make_tree(root, layout):
    """Builds the tree of layout (name -> bytes for a file, dict for a folder) under root."""
    work = [(Path(root), layout)]
    while work:
        folder, entries = work.pop()
        folder.mkdir(parents=True, exist_ok=True)
        for name, value in entries.items():
            path = folder / name
            if isinstance(value, dict):
                work.append((path, value))
            else:
                path.write_bytes(value)


def read_tree(root, skip=()):
    """Reads the tree under root back into the form make_tree takes; names in
    skip are left out at the top level."""
    tree = {}
    work = [(Path(root), tree)]
    while work:
        folder, entries = work.pop()
        for path in folder.iterdir():
            if folder == Path(root) and path.name in skip:
                continue
            if path.is_dir():
                entries[path.name] = {}
                work.append((path, entries[path.name]))
            else:
                entries[path.name] = path.read_bytes()
    return tree


def win_path(path):
    """The Windows name of a Linux path: Z: and backslashes."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


class WineTestCase(unittest.TestCase):
    """A test case with a temporary folder of its own, self.tmp, removed afterwards."""

    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="kestrav-"))
        self.addCleanup(shutil.rmtree, self.tmp, True)


def set_system_attribute(path):
    """Gives a file or folder the system attribute, as Wine stores it."""
    os.setxattr(str(path), "user.DOSATTRIB", b"0x4")
