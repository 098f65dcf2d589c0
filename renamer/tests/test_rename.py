"""The rename step: first matching rule, existing targets, /X, targets that
would leave the folder, names that their own path does not name, and the count
of the summary."""

import unittest

from kestrav_case import KestravCase, batch, failed, make_tree, match, read_tree


class RenameTest(KestravCase):
    def names(self, folder="t"):
        return sorted(read_tree(self.tmp / folder))

    def test_existing_target_fails(self):
        self.tree({"a1": b"1", "a2": b"2"})
        r = self.kestrav("/E:a1", "/T:a2", "/F", "/Y", "/Q", "/U:../u.bat", cwd=self.tmp / "t")
        self.assertRun(r, err=match("a1", "a2") + failed("a1", "a2"), out="", code=0)
        self.assertEqual(read_tree(self.tmp / "t"), {"a1": b"1", "a2": b"2"})
        self.assertEqual((self.tmp / "u.bat").read_bytes(), batch())

    def test_literal_target_with_and_without_x(self):
        # Without /X the first match takes the name and the later ones fail;
        # with /X the rule goes after its first match.
        for switches, err, after in [
                ([], match("x1", "y") + match("x2", "y") + failed("x2", "y") + match("x3", "y") + failed("x3", "y"),
                 ["x2", "x3", "y"]),
                (["/X"], match("x1", "y"), ["x2", "x3", "y"])]:
            with self.subTest(switches=switches):
                tree = self.tmp / ("t%d" % len(switches))
                self.tree({"x1": b"", "x2": b"", "x3": b""}, under=tree.name)
                r = self.kestrav("/E:x", "/T:y", "/F", "/Y", "/Q", *switches, cwd=tree)
                self.assertRun(r, err=err, out="", code=0)
                self.assertEqual(sorted(read_tree(tree)), after)

    def test_x_removes_a_declined_rule(self):
        self.tree({"a1": b"", "a2": b""})
        r = self.kestrav("/E:a", "/T:z", "/F", "/Q", "/X", "/U:../u.bat", cwd=self.tmp / "t", keys=b"n")
        self.assertRun(r, err=match("a1", "z") + " (y/n): \n", out="", code=0)
        self.assertEqual(self.names(), ["a1", "a2"])

    def test_targets_that_leave_the_folder_are_refused(self):
        # "", "." and ".." fail inside the move as well; each of the others
        # would be moved (Wine takes a colon as part of a name) were it not
        # refused before the move. A fresh tree for each, read back whole.
        targets = ["", ".", "..", "..\\up", "sub\\x", "sub/x", "C:x", "x:stream"]
        for n, target in enumerate(targets):
            with self.subTest(target=target):
                case = self.tmp / ("case%d" % n)
                tree = {"t": {"sub": {}, "f0": b"keep"}, "rules.txt": b"f0\t" + target.encode() + b"\n"}
                make_tree(case, tree)
                r = self.kestrav("../rules.txt", "/F", "/Y", "/Q", "/U:../u.bat", cwd=case / "t")
                self.assertRun(r, err=match("f0", target) + failed("f0", target), out="", code=0)
                self.assertEqual((case / "u.bat").read_bytes(), batch())
                self.assertEqual(read_tree(case, skip=["u.bat"]), tree)

    def test_name_ending_in_dot_or_blank_is_never_moved(self):
        # The path of "x." names x, that of "z " names z, that of folder "y."
        # names folder y: each would rename the other entry.
        layout = {"x.": b"one", "x": b"two", "z ": b"three", "z": b"four", "y.": {}, "y": {"in": b"five"}}
        self.tree(layout)
        self.script(b"x\\.\tr1.txt\nz\\ \tr2.txt\ny\\.\tr3\n")
        r = self.kestrav("../rules.txt", "/F", "/D", "/Y", "/Q", "/U:../u.bat", cwd=self.tmp / "t")
        self.assertRun(r, err=match("x.", "r1.txt") + failed("x.", "r1.txt") + match("y.", "r3") + failed("y.", "r3")
                       + match("z ", "r2.txt") + failed("z ", "r2.txt"), out="", code=0)
        self.assertEqual(read_tree(self.tmp / "t"), layout)
        self.assertEqual((self.tmp / "u.bat").read_bytes(), batch())

    def test_name_holding_a_separator_is_never_moved(self):
        # A Linux name "a\\b": its path names b in folder a, which a rename
        # would move out of a. Refused also without an undo file.
        layout = {"a\\b": b"linux name", "a": {"b": b"real b"}}
        self.tree(layout)
        r = self.kestrav("/E:b", "/T:c", "/F", "/Y", "/Q", cwd=self.tmp / "t")
        self.assertRun(r, err=match("a\\b", "c") + failed("a\\b", "c"), out="", code=0)
        self.assertEqual(read_tree(self.tmp / "t"), layout)

    def test_summary_counts_files_and_folders(self):
        # A folder and a file inside it are renamed; g1 fails, as h1 exists.
        self.tree({"d1": {"f1": b""}, "g1": b"", "h1": b""})
        self.script(b"d1\td2\nf1\tf2\ng1\th1\n")
        r = self.kestrav("../rules.txt", "/F", "/D", "/R", "/Y", cwd=self.tmp / "t")
        self.assertEqual(r.out.split(b"\r\n")[2], b"2 file(s) renamed.", r.out)
        self.assertEqual(read_tree(self.tmp / "t"), {"d2": {"f2": b""}, "g1": b"", "h1": b""})


if __name__ == "__main__":
    unittest.main()
