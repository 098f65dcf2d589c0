"""Questions answered by single keys on the console, and the pause at the end."""

import unittest

from kestrav_case import KestravCase, NO_UNDO_WARNING, PAUSE, batch, echo, failed, match, read_tree, summary

UP = b"\x1b[A"  # reaches the program as the extended key 0xE0, 0x48


class ProceedTest(KestravCase):
    ECHO = echo(base="missing", undo="u.bat", expr="x", target="y", files=True)
    # (keys, what the question writes, exit code)
    CASES = [
        (b"y", "Proceed (y/n)?\n", 0),
        (b"Y", "Proceed (y/n)?\n", 0),
        (b"n", "Proceed (y/n)?\n", 1),
        (b"N", "Proceed (y/n)?\n", 1),
        (b"x1 Y", "Proceed (y/n)?\n" * 4, 0),
        (UP + b"n", "Proceed (y/n)?\n" * 2, 1),
    ]

    def test_answers(self):
        for keys, question, code in self.CASES:
            with self.subTest(keys=keys):
                (self.tmp / "u.bat").unlink(missing_ok=True)
                r = self.kestrav("/E:x", "/T:y", "/F", "/U:u.bat", "/B:missing", keys=keys)
                self.assertRun(r, err=self.ECHO + question, out=summary(0, "missing\\") if code == 0 else "",
                               code=code)


class WarningKeysTest(KestravCase):
    def test_other_keys_give_empty_lines(self):
        # A warning writes its question itself: another key only ends the line.
        r = self.kestrav("/E:x", "/T:y", "/F", "/Q", "/B:missing", keys=b"ab" + UP + b"y")
        self.assertRun(r, err=NO_UNDO_WARNING + "\n" * 4, out="", code=0)


class RenameQuestionTest(KestravCase):
    def test_answers_per_entry(self):
        # Three files matched by one rule each, answered y, n, and x then Y:
        # the declined one keeps its name and leaves no record, nor a count.
        self.tree({"a1": b"1", "b1": b"2", "c1": b"3"})
        rules = self.script(b"a1\ta2\nb1\tb2\nc1\tc2\n")
        r = self.kestrav("../" + rules, "/F", "/U:../u.bat", cwd=self.tmp / "t", keys=b"Y" + b"y" + b"n" + b"xY")
        self.assertRun(r, err=echo(script="../" + rules, undo="../u.bat", files=True) + "Proceed (y/n)?\n"
                       + match("a1", "a2") + " (y/n): \n" + match("b1", "b2") + " (y/n): \n"
                       + match("c1", "c2") + " (y/n): \n" * 2, out=summary(2), code=0)
        self.assertEqual(read_tree(self.tmp / "t"), {"a2": b"1", "b1": b"2", "c2": b"3"})
        self.assertEqual((self.tmp / "u.bat").read_bytes(),
                         batch(("c2", "c1", ".\\c2", ".\\c1"), ("a2", "a1", ".\\a2", ".\\a1")))

    def test_quiet_still_asks_and_reports(self):
        self.tree({"a1": b"1", "a2": b"2"})
        r = self.kestrav("/E:a1", "/T:a2", "/F", "/Q", "/U:../u.bat", cwd=self.tmp / "t", keys=b"y")
        self.assertRun(r, err=match("a1", "a2") + " (y/n): \n" + failed("a1", "a2"), out="", code=0)


class PauseTest(KestravCase):
    def test_pause_at_end_on_standard_error(self):
        r = self.kestrav("/E:x", "/T:y", "/F", "/Y", "/Q", "/P", "/B:missing", keys=[(b"Press", b"k")])
        self.assertRun(r, err=PAUSE, out="", code=0)

    def test_no_pause_without_p(self):
        r = self.kestrav("/E:x", "/T:y", "/F", "/Y", "/Q", "/B:missing", console=True)
        self.assertRun(r, err="", out="", code=0)


if __name__ == "__main__":
    unittest.main()
