"""The folder walk: order, recursion, the kinds of entry, and its filters.

The rule "." matches every name and its target "a/b" can never be a name, so
each entry offered shows as a match line with its error line and nothing on
disk changes: the lines give the order in which the walk offers entries.
"""

import os
import unittest
from pathlib import Path

from kestrav_case import KestravCase, echo, failed, match, set_system_attribute, summary

TREE = {"b": {"x1": b"", "c": {"x2": b""}}, "a1": b"", "D2": b""}


def offered(*names):
    return "".join(match(n, "a/b") + failed(n, "a/b") for n in names)


class OrderTest(KestravCase):
    # (switches, entries offered in order)
    CASES = [
        (["/F"], ["a1", "D2"]),
        (["/D"], ["b"]),
        (["/F", "/D"], ["a1", "b", "D2"]),
        (["/F", "/R"], ["a1", "x2", "x1", "D2"]),
        (["/D", "/R"], ["c", "b"]),
        # A folder's whole subtree comes before the folder itself.
        (["/F", "/D", "/R"], ["a1", "x2", "c", "x1", "b", "D2"]),
        # Under Wine folders never carry the archive attribute: /A passes them by.
        (["/F", "/D", "/R", "/A"], ["a1", "D2"]),
    ]

    def test_order_and_filters(self):
        tree = self.tree(TREE)
        for switches, names in self.CASES:
            with self.subTest(switches=switches):
                r = self.kestrav("/E:.", "/T:a/b", "/Y", "/Q", *switches, cwd=tree)
                self.assertRun(r, err=offered(*names), out="", code=0)

    def test_folder_that_names_another_is_not_entered(self):
        # The paths of "d." and "e " name d and e, and that of the Linux name
        # "q\\r" names r in q: entering them would list d, e and q\\r a second
        # time. They are still offered.
        tree = self.tree({"d.": {"in1": b""}, "d": {"in2": b""}, "e ": {"in3": b""}, "e": {"in4": b""},
                          "q\\r": {"in5": b""}, "q": {"r": {"in6": b""}}})
        r = self.kestrav("/E:.", "/T:a/b", "/Y", "/Q", "/F", "/D", "/R", cwd=tree)
        self.assertRun(r, err=offered("in2", "d", "d.", "in4", "e", "e ", "in6", "r", "q", "q\\r"), out="",
                       code=0)


class SystemAttributeTest(KestravCase):
    def setUp(self):
        super().setUp()
        self.t = self.tree({"s.txt": b"", "sd": {"in": b""}, "z": b""})
        set_system_attribute(self.t / "s.txt")
        set_system_attribute(self.t / "sd")

    def test_skipped_without_s(self):
        r = self.kestrav("/E:.", "/T:a/b", "/Y", "/F", "/D", "/R", "/B:t")
        self.assertRun(r, err=echo(base="t", expr=".", target="a/b", noprompt=True, files=True, folders=True,
                                   recurse=True)
                       + 'Skipping system file: "t\\s.txt"\nSkipping system file: "t\\sd"\n' + offered("z"),
                       out=summary(0, "t\\"), code=0)

    def test_quiet_silences_skip_messages(self):
        r = self.kestrav("/E:.", "/T:a/b", "/Y", "/Q", "/F", "/D", "/R", "/B:t")
        self.assertRun(r, err=offered("z"), out="", code=0)

    def test_handled_with_s(self):
        r = self.kestrav("/E:.", "/T:a/b", "/Y", "/Q", "/S", "/F", "/D", "/R", cwd=self.t)
        self.assertRun(r, err=offered("s.txt", "in", "sd", "z"), out="", code=0)


def drive_c():
    return Path(os.environ.get("WINEPREFIX") or os.environ["KESTRAV_WINEPREFIX"]) / "drive_c"


class SystemFolderTest(KestravCase):
    def test_walk_from_c_meets_the_windows_folder(self):
        # C:\users leads to the home folder through Wine's links; the system
        # attribute keeps the walk out of it for the second this test takes.
        users = drive_c() / "users"
        set_system_attribute(users)
        self.addCleanup(os.removexattr, str(users), "user.DOSATTRIB")
        r = self.kestrav("/E:windows", "/T:a/b", "/Y", "/F", "/D", "/R", "/B:C:\\")
        self.assertRun(r, err=echo(base="C:\\", expr="windows", target="a/b", noprompt=True, files=True,
                                   folders=True, recurse=True)
                       + 'Skipping system file: "C:\\users"\nSkipping system folder: "C:\\windows\\"\n'
                       + offered("windows"), out=summary(0, "C:\\"), code=0)

    def test_start_in_system_folder(self):
        # The Windows folder, the system folder in other case, and a folder whose
        # path merely begins with the Windows folder's.
        made = drive_c() / ("windowsx-%d" % os.getpid())
        made.mkdir()
        self.addCleanup(made.rmdir)
        for start in ["C:\\windows", "c:\\WINDOWS\\system32\\", "C:\\" + made.name]:
            with self.subTest(start=start):
                root = start if start.endswith("\\") else start + "\\"
                r = self.kestrav("/E:.", "/T:a/b", "/Y", "/F", "/D", "/R", "/B:" + start)
                self.assertRun(r, err=echo(base=start, expr=".", target="a/b", noprompt=True, files=True,
                                           folders=True, recurse=True)
                               + 'Skipping system folder: "%s"\n' % root, out=summary(0, root), code=0)

    def test_system_folder_listed_with_s(self):
        r = self.kestrav("/E:notepad\\.exe", "/T:a/b", "/Y", "/Q", "/S", "/F", "/B:C:\\windows")
        self.assertRun(r, err=offered("notepad.exe"), out="", code=0)

    def test_relative_start_is_never_a_system_folder(self):
        windows = drive_c() / "windows"
        r = self.kestrav("/E:qqqqqqqq", "/T:x", "/Y", "/F", "/D", cwd=windows)
        self.assertRun(r, err=echo(expr="qqqqqqqq", target="x", noprompt=True, files=True, folders=True),
                       out=summary(0), code=0)


if __name__ == "__main__":
    unittest.main()
