"""Rules from /E: and /T: and from the script file."""

import resource
import subprocess
import sys
import unittest

from kestrav_case import B, KestravCase, NO_RULES, PAUSE, failed, match, read_tree


class ScriptTest(KestravCase):
    """Each case: a script, the files of the tree, the standard error of a quiet
    run without questions, and the names after it."""

    CASES = [
        # Bad lines warn with their own numbers and give no rule; the last line
        # needs no line break; an empty line counts.
        ("bad lines", b"a1\ta2\n\nno tab here\nb1\tb2", ["a1", "b1"],
         "WARNING: Bad expression on line 2: no tab character.\n"
         "WARNING: Bad expression on line 3: no tab character.\n" + match("a1", "a2") + match("b1", "b2"),
         ["a2", "b2"]),
        # CR LF line ends: the CR reaches no target; a final line break gives no warning.
        ("crlf", b"a1\ta2\r\nb1\tb2\r\n", ["a1", "b1"], match("a1", "a2") + match("b1", "b2"), ["a2", "b2"]),
        # A run of tabs separates; trailing blanks belong to the target (and
        # Windows drops them from the name on disk).
        ("tab run", b"a1\t\t\ta2  \n", ["a1"], match("a1", "a2  "), ["a2"]),
        # A later tab belongs to the target, which no file name can hold.
        ("tab in target", b"a1\tx\ty\n", ["a1"], match("a1", "x\ty") + failed("a1", "x\ty"), ["a1"]),
        # An empty expression and one with a syntax error compile to nothing and match nothing.
        ("bad expressions", b"\ta2\n(a1\ta3\na1)\ta4\nb1\tb2\n", ["a1", "b1"], match("b1", "b2"), ["a1", "b2"]),
        # The first matching rule wins, also over a later rule with the same expression.
        ("first wins", b"1\tone\n1\ttwo\na\tthree\n", ["a1"], match("a1", "one"), ["one"]),
        # A rule matches anywhere in the bare name, extension included.
        ("anywhere", b"(\\.TXT)\\i\tdoc\n", ["a.Txt"], match("a.Txt", "doc"), ["doc"]),
        # An empty match counts: x* matches every name, and the count ends.
        ("empty match", b"x*\tnew\n", ["ab"], match("ab", "new"), ["new"]),
    ]

    def test_scripts(self):
        for title, script, files, err, after in self.CASES:
            with self.subTest(title):
                case = self.tmp / title.replace(" ", "_")
                tree = case / "t"
                for name in files:
                    self.make(tree / name)
                (case / "rules.txt").write_bytes(script)
                r = self.kestrav("../rules.txt", "/F", "/Y", "/Q", cwd=tree)
                self.assertRun(r, err=err, out="", code=0)
                self.assertEqual(sorted(p.name for p in tree.iterdir()), after)

    def make(self, path):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(b"")

    def test_expression_rule_comes_before_script(self):
        self.tree({"a1": b""})
        self.script(b"a1\tfrom-script\n")
        r = self.kestrav("../rules.txt", "/E:1", "/T:from-e", "/F", "/Y", "/Q", cwd=self.tmp / "t")
        self.assertRun(r, err=match("a1", "from-e"), out="", code=0)

    def test_empty_script_has_no_rules(self):
        self.script(b"")
        r = self.kestrav("rules.txt", "/F", "/Y", "/Q", "/P")
        self.assertRun(r, err=NO_RULES + PAUSE, out="", code=1)

    def test_bad_lines_only(self):
        self.script(b"one\ntwo\n")
        r = self.kestrav("rules.txt", "/F", "/Y", "/Q")
        self.assertRun(r, err="WARNING: Bad expression on line 1: no tab character.\n"
                       "WARNING: Bad expression on line 2: no tab character.\n" + NO_RULES, out="", code=1)

    def test_missing_script_empties_undo_file(self):
        (self.tmp / "u.bat").write_bytes(b"old")
        r = self.kestrav("missing.txt", "/F", "/Y", "/Q", "/P", "/U:u.bat")
        self.assertRun(r, err='ERROR: Failed to open script "missing.txt"\n' + PAUSE, out="", code=1)
        self.assertEqual((self.tmp / "u.bat").read_bytes(), b"")

    def test_non_ascii_bytes_in_script(self):
        # Script and names are ANSI bytes (code page 1252).
        self.tree({"caf\u00e9.txt": b"x"})
        self.script("\u00e9\tna\u00efve.txt\n".encode("cp1252"))
        r = self.kestrav("../rules.txt", "/F", "/Y", "/Q", cwd=self.tmp / "t")
        self.assertRun(r, err=match("caf\u00e9.txt", "na\u00efve.txt"), out="", code=0)
        self.assertEqual(sorted(p.name for p in (self.tmp / "t").iterdir()), ["na\u00efve.txt"])


class MemoryTest(KestravCase):
    """Each rule keeps its matcher's states, a refused 1 MiB literal some
    100 MB of them (about half that in the 32-bit build). Under either data
    limit, LINES of them use up memory whichever build runs, even if a rule
    keeps half or twice as much: under the low one while the first long rules
    compile, under the high one after some refused rules are kept. The run
    ends at the first failed allocation."""

    LIMITS = [64 << 20, 256 << 20]
    LINES = 16
    NO_MEMORY = "ERROR: Not enough memory for the regular expressions.\n"

    def test_rules_that_use_up_memory(self):
        # The limit must hold: without it the run would compile every line,
        # taking gigabytes, and rename a1.
        high = self.LIMITS[-1]
        probe = subprocess.run([sys.executable, "-c", "bytearray(%d)" % high], stderr=subprocess.DEVNULL,
                               preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_DATA, (high, high)))
        self.assertNotEqual(probe.returncode, 0, "the data limit does not hold on this machine")
        self.script(b"a1\ta2\n" + b"".join(b"a" * (1 << 20) + b"\tlong%d\n" % n for n in range(self.LINES)))
        layout = {"a1": b"1", "b1": b"2"}
        for limit in self.LIMITS:
            with self.subTest(limit=limit):
                # Wine itself must start under the limit: kestrav without
                # arguments prints its usage text. Where Wine needs more, the
                # limit is too low to test anything on this machine.
                usage = self.kestrav(data_limit=limit, timeout=60)
                if b"Usage: kestrav" not in usage.out:
                    self.skipTest("Wine does not start under a data limit of %d bytes here" % limit)
                tree = self.tree(layout, under="t%d" % limit)
                r = self.kestrav("../rules.txt", "/F", "/Y", "/Q", "/P", cwd=tree, data_limit=limit,
                                 keys=[(b"Press", b"k")], timeout=60)
                # Nothing is walked, so nothing is renamed.
                self.assertRun(r, err=self.NO_MEMORY + PAUSE, out="", code=1)
                self.assertEqual(read_tree(tree), layout)


if __name__ == "__main__":
    unittest.main()
