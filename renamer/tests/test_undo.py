"""The undo batch file: its lines, what cmd needs of them, the round trip
through Wine's cmd, an interrupted run, a batch that cannot be written, and an
undo file that is the script."""

import os
import re
import unittest

from kestrav_case import (B, KestravCase, PAUSE, STOP_LINES, batch, echo, failed, make_tree, match, read_tree, run,
                          set_system_attribute, summary, win_path)


class BatchTest(KestravCase):
    def test_nothing_renamed(self):
        r = self.kestrav("/E:qqqq", "/T:x", "/F", "/Y", "/Q", "/U:u.bat")
        self.assertRun(r, err="", out="", code=0)
        self.assertEqual((self.tmp / "u.bat").read_bytes(), b"@echo off\r\npause\r\n")

    def test_newest_first_and_folder_after_contents(self):
        # The walk renames d\f1 before d, and g1 last; the batch undoes g1,
        # then d, then d\f1 under d's old name.
        self.tree({"d": {"f1": b"1"}, "g1": b"2"})
        self.script(b"d\te\nf1\tf2\ng1\tg2\n")
        r = self.kestrav("../rules.txt", "/F", "/D", "/R", "/Y", "/Q", "/U:../u.bat", cwd=self.tmp / "t")
        self.assertRun(r, err=match("f1", "f2") + match("d", "e") + match("g1", "g2"), out="", code=0)
        self.assertEqual((self.tmp / "u.bat").read_bytes(), batch(
            ("g2", "g1", ".\\g2", ".\\g1"),
            ("e", "d", ".\\e", ".\\d"),
            ("f2", "f1", ".\\d\\f2", ".\\d\\f1")))

    def test_names_for_cmd(self):
        # '%' doubled, names in the OEM code page (\u00e9 is 0x82 there).
        self.tree({"50% off.jpg": b"", "caf\u00e9.jpg": b""})
        self.script("50\tn1\ncaf\tn2\n".encode("cp1252"))
        r = self.kestrav("../rules.txt", "/F", "/Y", "/Q", "/U:../u.bat", cwd=self.tmp / "t")
        self.assertRun(r, err=match("50% off.jpg", "n1") + match("caf\u00e9.jpg", "n2"), out="", code=0)
        self.assertEqual((self.tmp / "u.bat").read_bytes(), B(
            b'@echo off\n'
            b'echo "n2" \xf2 "caf\x82.jpg"\n'
            b'if exist ".\\caf\x82.jpg" goto stop\n'
            b'move ".\\n2" ".\\caf\x82.jpg"\n'
            b'echo "n1" \xf2 "50%% off.jpg"\n'
            b'if exist ".\\50%% off.jpg" goto stop\n'
            b'move ".\\n1" ".\\50%% off.jpg"\n'
            + "\n".join(STOP_LINES).encode() + b'\n'
            b'pause\n'))

    def test_names_the_batch_cannot_spell(self):
        # The euro sign is in code page 1252, not in 437: with an undo file the
        # rename is refused, without one it goes ahead.
        self.tree({"x3": b"3"})
        r = self.kestrav("/E:x3", "/T:\u20acuro", "/F", "/Y", "/Q", "/U:../u.bat", cwd=self.tmp / "t")
        self.assertRun(r, err=match("x3", "\u20acuro") + failed("x3", "\u20acuro"), out="", code=0)
        self.assertEqual((self.tmp / "u.bat").read_bytes(), batch())
        r = self.kestrav("/E:x3", "/T:\u20acuro", "/F", "/Y", "/Q", cwd=self.tmp / "t")
        self.assertRun(r, err=match("x3", "\u20acuro"), out="", code=0)
        self.assertEqual(read_tree(self.tmp / "t"), {"\u20acuro": b"3"})


class OneRunTest(KestravCase):
    """Renames that the batch could not bring back are refused with their error
    lines; the batch, run once from the folder of the run, then restores the
    tree as it was, name for name and byte for byte (the undo file aside)."""

    KEEP = {"keep1": b"kept"}
    KEEP_RULE = "keep1\tkeep2\n"
    DATA = {"data_%03d" % i: b"%d" % i for i in range(20)}
    DATA_RULES = "".join("data_%03d\tnew_%04d\n" % (i, i) for i in range(20))
    CASES = [
        # A record that the batch cannot spell, older records that it can: the
        # second rename takes the first's old name.
        ("en dash", {"plan.doc": b"version 1", "plan_v2 \u2013 final.doc": b"version 2"},
         "plan\\.doc\tplan-old.doc\nfinal\tplan.doc\n", ["/F"], "..\\u.bat",
         [("plan_v2 \u2013 final.doc", "plan.doc")]),
        ("folder the batch cannot spell", {"\u20ac folder": {"a1": b"in"}, "b1": b"out"}, "a1\ta2\nb1\tb2\n",
         ["/F", "/R"], "..\\u.bat", [("a1", "a2")]),
        ("folder of the undo file", dict(DATA, sub={}, data=b"the bytes of data"), "sub\tzsub\n" + DATA_RULES,
         ["/F", "/D"], "sub\\u.bat", [("sub", "zsub")]),
        # Both folders, and the undo file itself, which the open stream keeps.
        ("two folders down", {"outer": {"inner": {"f1": b"1"}, "f2": b"2"}, "f3": b"3"},
         "outer\tx\ninner\ty\nf\tg\nu\\.bat\tv.bat\n", ["/F", "/D", "/R"], "outer\\inner\\u.bat",
         [("outer", "x"), ("inner", "y"), ("u.bat", "v.bat")]),
        # A move line that names the entry itself: cmd's move of a folder onto
        # its own name moves it into itself, replacing the file of that name.
        # The same name, the file's rename in case alone first, a case of the
        # same name, and a target that names the folder with a trailing dot.
        ("folder onto its own name", dict(KEEP, ab={"a": b"precious"}), "a\tab\n" + KEEP_RULE,
         ["/F", "/D", "/R"], "..\\u.bat", [("ab", "ab")]),
        ("folder named as what its file becomes", dict(KEEP, reports={"reports": b"precious"}, keep0={}),
         "report\treports\nkeep0\tkeep9\n", ["/D"], "..\\u.bat", [("reports", "reports")]),
        ("folder in case alone", dict(KEEP, Foo={"foo": b"precious"}), "Foo\tfoo\n" + KEEP_RULE,
         ["/F", "/D", "/R"], "..\\u.bat", [("Foo", "foo")]),
        ("folder with a trailing dot", dict(KEEP, AB={"ab": b"precious"}), "A\tab.\n" + KEEP_RULE,
         ["/F", "/D", "/R"], "..\\u.bat", [("AB", "ab.")]),
        # Old names that answer for two entries on the Linux file system below
        # Wine: another case, another file's short name.
        ("names in two cases", dict(KEEP, **{"a.txt": b"lower", "A.txt": b"upper", "Docs": {"f": b"1"},
                                             "docs": {"f": b"2"}, "caf\u00e9": b"lower", "CAF\u00c9": b"upper"}),
         "A\\.txt\tz.txt\nDocs\tx\nCAF\tcafe2\n" + KEEP_RULE, ["/F", "/D"], "..\\u.bat",
         [("A.txt", "z.txt"), ("Docs", "x"), ("CAF\u00c9", "cafe2")]),
        ("a short name as a name", dict(KEEP, **{"longfilename.txt": b"victim", "LONG~LMQ.TXT": b"literal"}),
         "LONG~LMQ\trenamed.txt\n" + KEEP_RULE, ["/F"], "..\\u.bat", [("LONG~LMQ.TXT", "renamed.txt")]),
        # The file whose short name that is, renamed first: the name is then free.
        ("a short name freed first", {"longfilename.txt": b"victim", "LONG~LMQ.TXT": b"literal"},
         "longfilename\tx.txt\nLONG~LMQ\trenamed.txt\n", ["/F"], "..\\u.bat", []),
        # A Linux name with a backslash: its path names b in folder a.
        ("a backslash in a name", dict(KEEP, **{"a\\b": b"linux name", "a": {"b": b"real b"}}), "b\tc\n" + KEEP_RULE,
         ["/F"], "..\\u.bat", [("a\\b", "c")]),
        # What still goes ahead: a plain rename, a file's rename in case alone
        # (a no-op under Wine) and a chain, each target freed by the rename
        # before it.
        ("plain, case and chain", {"plain1": b"p", "Case.txt": b"c", "a1": b"1", "b2": b"2", "c3": b"3"},
         "plain1\tplain2\nCase\\.txt\tcase.TXT\na1\tt9\nb2\ta1\nc3\tb2\n", ["/F"], "..\\u.bat", []),
    ]

    def test_batch_run_once_restores_the_tree(self):
        for n, (what, layout, rules, switches, undo, refused) in enumerate(self.CASES):
            with self.subTest(what):
                tree = self.tree(layout, under="c%d/t" % n)
                self.script(rules.encode("cp1252"), name="c%d/rules.txt" % n)
                r = self.kestrav("../rules.txt", *switches, "/Y", "/Q", "/U:" + undo, cwd=tree)
                self.assertEqual(r.code, 0, r)
                errors = re.findall(rb"ERROR: [^\r]*\r\n", r.err)
                self.assertEqual(sorted(errors), sorted(B(failed(*pair)) for pair in refused), r.err)
                undo_file = tree.joinpath(*undo.split("\\"))
                text = undo_file.read_bytes()
                moves = text.count(b"\nmove ")
                self.assertEqual(moves, r.err.count(b" ==> ") - len(refused), text)
                self.assertGreater(moves, 0)
                self.assertEqual(text.count(b"\necho \""), moves, text)
                self.assertEqual(text.count(b"\r\n"), len(re.findall(rb"(?m)^(?:@echo off|echo .*|move .*|pause"
                                                                  rb"|if exist .* goto stop|goto end|:stop|:end)\r$",
                                                                  text)), text)
                self.assertEqual(run("cmd", ["/c", undo], cwd=str(tree)).code, 0)
                undo_file.unlink()
                self.assertEqual(read_tree(tree), layout)

    def test_move_that_fails_stops_the_batch(self):
        # A chain, and another program holding b2 open (sharing reads only) while
        # the batch runs: the move of b2 fails, and the older moves would put
        # t9 onto the a1 that is still there. The batch stops after its error
        # line, pauses, and no file has lost its bytes.
        layout = {"a1": b"1", "b2": b"2", "c3": b"3"}
        tree = self.tree(layout)
        self.script(b"a1\tt9\nb2\ta1\nc3\tb2\n")
        r = self.kestrav("../rules.txt", "/F", "/Y", "/Q", "/U:../u.bat", cwd=tree)
        self.assertRun(r, err=match("a1", "t9") + match("b2", "a1") + match("c3", "b2"), out="", code=0)
        undo = run("cmd", ["/c", "call", "..\\u.bat", "<", "b2"], cwd=str(tree))
        self.assertIn(b"ERROR: The old name is taken. The undo stops here.\r\n", undo.out, undo)
        self.assertIn(b"Press any key", undo.out, undo)
        self.assertEqual(read_tree(tree), {"t9": b"1", "a1": b"2", "b2": b"3"})


    def test_second_run_stops_at_its_first_move(self):
        # The first run gives back every old name, so the second moves nothing:
        # it would move the original aa1 onto cc3.
        layout = {"aa1": b"1", "cc3": b"3"}
        tree = self.tree(layout)
        self.script(b"aa1\tbb2\ncc3\taa1\n")
        r = self.kestrav("../rules.txt", "/F", "/Y", "/Q", "/U:../u.bat", cwd=tree)
        self.assertRun(r, err=match("aa1", "bb2") + match("cc3", "aa1"), out="", code=0)
        for n in range(2):
            undo = run("cmd", ["/c", "..\\u.bat"], cwd=str(tree))
            self.assertEqual(b"The undo stops here." in undo.out, n == 1, undo)
            self.assertEqual(read_tree(tree), layout)


class RoundTripTest(KestravCase):
    TREE = {
        "my photo 01.jpg": b"photo",
        "50% off.jpg": b"sale",
        "R&D notes.txt": b"notes",
        "a^b.txt": b"caret",
        "caf\u00e9.txt": b"coffee",
        "na\u00efve": {"deep er": {"x & y%.doc": b"deep", "z": b"z"}, "inner.txt": b"inner"},
    }
    RULES = ("photo\tnew 1.jpg\n"
             "50\t100%.jpg\n"
             "R&D\tQ&A.txt\n"
             "a^b\tup^down.txt\n"
             "caf\tr\u00e9sum\u00e9.txt\n"
             "na\u00efve\tna\u00eff dir\n"
             "deep\t\u00dcber ordner\n"
             "x\\ &\t%PATH% & more.doc\n"  # a blank in a pattern is written escaped
             "inner\tinner 2.txt\n")
    RENAMED = {
        "new 1.jpg": b"photo",
        "100%.jpg": b"sale",
        "Q&A.txt": b"notes",
        "up^down.txt": b"caret",
        "r\u00e9sum\u00e9.txt": b"coffee",
        "na\u00eff dir": {"\u00dcber ordner": {"%PATH% & more.doc": b"deep", "z": b"z"}, "inner 2.txt": b"inner"},
    }

    def test_undo_batch_restores_the_tree(self):
        tree = self.tree(self.TREE)
        self.script(self.RULES.encode("cp1252"))
        r = self.kestrav("../rules.txt", "/F", "/D", "/R", "/Y", "/Q", "/U:../undo.bat", cwd=tree)
        self.assertRun(r, out="", code=0)
        self.assertNotIn(b"ERROR", r.err)
        self.assertEqual(read_tree(tree), self.RENAMED)
        undo = run("cmd", ["/c", "..\\undo.bat"], cwd=str(tree))
        self.assertEqual(undo.code, 0, undo)
        self.assertEqual(read_tree(tree), self.TREE)

    def test_no_rename_that_the_batch_cannot_move_back(self):
        # In a folder about 200 characters deep, by the absolute paths: p1's
        # target ends at 259 characters and p2's at 260, p3's own path ends at
        # 260 and p4's at 259. cmd's move fails silently from 260 on, so only
        # p1 and p4 may be renamed; the batch then restores the tree.
        tree = self.tmp / "t"
        deep, n = tree, len(win_path(tree)) + 1
        while n < 200:
            deep = deep / ("level %02d of a deep tree" % (n // 31))
            n += len(deep.name) + 1
        names = {"p1": "r" * (259 - n), "p2": "s" * (260 - n), "p3" + "x" * (258 - n): "u", "p4" + "x" * (257 - n): "v"}
        make_tree(deep, {name: name.encode() for name in names})
        layout = read_tree(tree)
        self.script("".join("%s\t%s\n" % (name[:2], target) for name, target in names.items()).encode())
        r = self.kestrav("../rules.txt", "/F", "/R", "/Y", "/Q", "/U:../undo.bat", cwd=tree)
        self.assertRun(r, err="".join(match(name, target) + ("" if name[:2] in ("p1", "p4") else failed(name, target))
                                      for name, target in names.items()), out="", code=0)
        self.assertEqual(sorted(read_tree(deep)), sorted([names["p1"], "p2", "p3" + "x" * (258 - n), "v"]))
        undo = run("cmd", ["/c", "..\\undo.bat"], cwd=str(tree))
        self.assertEqual(undo.code, 0, undo)
        self.assertEqual(read_tree(tree), layout)


class InterruptTest(KestravCase):
    def test_sigint_at_a_question_writes_the_batch(self):
        # Ctrl+C at the second rename question: the first rename is in the batch.
        self.tree({"a1": b"", "b1": b""})
        self.script(b"a1\ta2\nb1\tb2\n")
        r = self.kestrav("../rules.txt", "/F", "/U:../u.bat", cwd=self.tmp / "t",
                         keys=[(b"Proceed", b"y"), (b"(y/n): ", b"y")], sigint_when=(b"(y/n): ", 2))
        self.assertEqual(r.code, 1, r)
        self.assertTrue(r.err.endswith(B(match("a1", "a2") + " (y/n): \n" + match("b1", "b2") + " (y/n): ")), r.err)
        self.assertEqual((self.tmp / "u.bat").read_bytes(), batch(("a2", "a1", ".\\a2", ".\\a1")))
        self.assertEqual(sorted(read_tree(self.tmp / "t")), ["a2", "b1"])

    def test_sigint_before_the_walk_writes_nothing(self):
        r = self.kestrav("/E:a", "/T:b", "/F", "/U:u.bat", keys=b"", sigint_when=b"Proceed")
        self.assertEqual(r.code, 1, r)
        self.assertFalse((self.tmp / "u.bat").exists())


class FullDeviceTest(KestravCase):
    """An undo file on a device that takes no byte: the renames stay, an error
    line names the file, and the run ends with exit code 1."""

    UNDO = "Z:\\dev\\full"
    FAILED = 'ERROR: Failed to write undo script file "Z:\\dev\\full"\n'

    def setUp(self):
        super().setUp()
        self.tree({"a1": b"", "b1": b""})
        self.script(b"a1\ta2\nb1\tb2\n")

    def test_end_of_run(self):
        # The error line ends the open match line of /Y and comes before the pause.
        r = self.kestrav("../rules.txt", "/F", "/Y", "/Q", "/P", "/U:" + self.UNDO, cwd=self.tmp / "t",
                         keys=[(b"Press", b"k")])
        self.assertRun(r, err=match("a1", "a2") + match("b1", "b2") + "\n" + self.FAILED + PAUSE, out="", code=1)
        self.assertEqual(sorted(read_tree(self.tmp / "t")), ["a2", "b2"])

    def test_interrupt(self):
        # Ctrl+C at the second question: the error line after the open question,
        # and no pause, /P or not.
        r = self.kestrav("../rules.txt", "/F", "/Q", "/P", "/U:" + self.UNDO, cwd=self.tmp / "t",
                         keys=[(b"Overwrite", b"y"), (b"(y/n): ", b"y")], sigint_when=(b"(y/n): ", 3))
        self.assertEqual(r.code, 1, r)
        self.assertTrue(r.err.endswith(B(match("a1", "a2") + " (y/n): \n" + match("b1", "b2") + " (y/n): \n"
                                         + self.FAILED)), r.err)
        self.assertEqual(sorted(read_tree(self.tmp / "t")), ["a2", "b1"])


class CutBatchTest(KestravCase):
    """An undo file that cannot take the whole batch (a file-size limit on the
    process) is cut back to its last whole line: what is left moves back the
    newest renames and nothing else. The file "data" is never renamed; a move
    line cut after ".\\data" would move a renamed file onto it."""

    FILES = 300
    # "@echo off", then per record an echo line of 30 bytes, the test of the old name of 33 and a move
    # line of 32; the move line begins 63 bytes into its record.
    HEAD, RECORD, MOVE = 11, 95, 63
    FAILED = 'ERROR: Failed to write undo script file "..\\u.bat"\n'

    def setUp(self):
        super().setUp()
        self.layout = {"data_%03d" % i: b"%d" % i for i in range(self.FILES)}
        self.layout["data"] = b"the bytes of data"
        self.script(b"".join(b"data_%03d\tnew_%04d\n" % (i, i) for i in range(self.FILES)))

    def renames(self, r):
        """The numbers of the files in the order of their match lines."""
        return [int(n) for n in re.findall(rb'"data_(\d{3})" ==> ', r.err)]

    def assertCut(self, tree, limit, renamed, undo="..\\u.bat", layout=None):
        """The undo file (its path from tree) is the batch of the renames (file
        numbers in their order) cut back to the last line end within the limit,
        and running it restores the newest renames alone; the rest of the tree
        is as layout (by default self.layout) says."""
        whole = batch(*[("new_%04d" % i, "data_%03d" % i, ".\\new_%04d" % i, ".\\data_%03d" % i)
                        for i in reversed(renamed)])
        cut = whole[:limit].rfind(b"\n") + 1
        undo_file = tree.joinpath(*undo.split("\\"))
        self.assertEqual(undo_file.read_bytes(), whole[:cut], "limit %d" % limit)
        result = run("cmd", ["/c", undo], cwd=str(tree))
        self.assertEqual(result.code, 0, result)
        undo_file.unlink()
        kept = len(renamed) - whole[:cut].count(b"\nmove ")
        expected = dict(self.layout if layout is None else layout)
        for i in renamed[:kept]:
            expected["new_%04d" % i] = expected.pop("data_%03d" % i)
        self.assertEqual(read_tree(tree), expected, "limit %d" % limit)

    def test_end_of_run(self):
        # Inside "@echo off" (nothing left), inside an echo line, between its
        # CR and LF, inside the test of an old name, inside a new path, right
        # after ".\\data" in a move line, at 4 KiB, and at a line end.
        h, n, m = self.HEAD, self.RECORD, self.MOVE
        for limit in [5, h + 3 * n + 15, h + 7 * n + 29, h + 5 * n + 30 + 16, h + 10 * n + m + 10,
                      h + 40 * n + m + 25, 4096, h + 20 * n]:
            with self.subTest(limit=limit):
                tree = self.tree(self.layout, under="l%d/t" % limit)
                r = self.kestrav("../../rules.txt", "/F", "/Y", "/Q", "/U:..\\u.bat", cwd=tree, file_limit=limit)
                order = self.renames(r)
                self.assertEqual(sorted(order), list(range(self.FILES)), r.err[-300:])
                self.assertRun(r, err="".join(match("data_%03d" % i, "new_%04d" % i) for i in order)
                               + "\n" + self.FAILED, code=1)
                self.assertCut(tree, limit, order)

    def test_interrupt(self):
        # Ctrl+C at the 101st question, the limit right after ".\\data" in
        # the 31st record.
        limit = self.HEAD + 30 * self.RECORD + self.MOVE + 25
        tree = self.tree(self.layout)
        r = self.kestrav("../rules.txt", "/F", "/Q", "/U:..\\u.bat", cwd=tree, file_limit=limit,
                         keys=b"y" * 100, sigint_when=(b"(y/n): ", 101))
        order = self.renames(r)
        self.assertEqual(len(order), 101, r.err[-300:])
        self.assertRun(r, err="".join(match("data_%03d" % i, "new_%04d" % i) + " (y/n): \n" for i in order)
                       + self.FAILED, code=1)
        self.assertCut(tree, limit, order[:100])

    def test_walk_out_of_memory(self):
        # The test build's listing fails at its 500th call as when memory runs
        # out: the listing of the folder's names at the first rename takes some
        # 300 calls, so this is about the walk's own 200th. The limit is 4 KiB.
        tree = self.tree(self.layout)
        r = self.kestrav_faults({"KESTRAV_FAULT_LISTING": "500"}, "../rules.txt", "/F", "/Y", "/Q", "/U:..\\u.bat",
                                cwd=tree, file_limit=4096)
        order = self.renames(r)
        self.assertGreater(len(order), 100, r.err[-300:])
        self.assertRun(r, err="".join(match("data_%03d" % i, "new_%04d" % i) for i in order) + "\n" + self.FAILED
                       + "ERROR: Not enough memory to continue renaming.\n", code=1)
        self.assertCut(tree, 4096, order)


class UndoFolderCutTest(CutBatchTest):
    """The undo file in a folder of the walk, "sub", and a limit of 234 bytes:
    the batch of 20 renames is cut after three records' echo lines."""

    FILES = 20
    LIMIT = 234
    FAILED = 'ERROR: Failed to write undo script file "sub\\u.bat"\n'

    def setUp(self):
        super().setUp()
        self.layout["sub"] = {}

    def test_end_of_run(self):
        # The folder that holds the undo file is not renamed.
        self.script(b"sub\tzsub\n" + (self.tmp / "rules.txt").read_bytes())
        tree = self.tree(self.layout)
        r = self.kestrav("../rules.txt", "/F", "/D", "/Y", "/Q", "/U:sub\\u.bat", cwd=tree, file_limit=self.LIMIT)
        order = self.renames(r)
        self.assertEqual(sorted(order), list(range(self.FILES)), r.err[-300:])
        self.assertIn(B(match("sub", "zsub") + failed("sub", "zsub")), r.err)
        self.assertTrue(r.err.endswith(B("\n" + self.FAILED)), r.err[-300:])
        self.assertEqual(r.code, 1, r)
        self.assertCut(tree, self.LIMIT, order, undo="sub\\u.bat")

    def test_undo_folder_moved_by_another_program(self):
        # "sub" moves to "moved" at the first question: the cut-back acts on
        # the file that was written, wherever it went.
        tree = self.tree(self.layout)

        def move_sub():
            (tree / "sub").rename(tree / "moved")
            return b"y"

        r = self.kestrav("../rules.txt", "/F", "/Q", "/U:sub\\u.bat", cwd=tree, file_limit=self.LIMIT,
                         keys=[(b"(y/n): ", move_sub)] + [(b"(y/n): ", b"y")] * (self.FILES - 1))
        order = self.renames(r)
        self.assertEqual(len(order), self.FILES, r.err[-300:])
        self.assertTrue(r.err.endswith(B(self.FAILED)), r.err[-300:])
        self.assertEqual(r.code, 1, r)
        layout = dict(self.layout)
        layout["moved"] = layout.pop("sub")
        self.assertCut(tree, self.LIMIT, order, undo="moved\\u.bat", layout=layout)

    # The cases of the 300 files are not repeated here.
    test_interrupt = test_walk_out_of_memory = None


class WalkMemoryTest(KestravCase):
    """Memory running out in the walk stops it there: the batch holds every
    rename done, then one error line, the pause and exit code 1. Filler rules
    take most of the memory (some 100 MiB in the 64-bit build, about half in
    the 32-bit one) and the long names of FOLDERS x 10 renames some 5 MiB more,
    so the walk runs out within a window of data limits about that wide. It is
    found by halving the range between a limit under which the rules use up
    memory (or Wine does not start) and one under which the run fits; then the
    limits around it stop the walk at other allocations. Near such limits
    Wine's own calls may fail for want of memory with other errors: a rename
    that fails has its error line, a folder that cannot be listed is passed,
    and the run may then end with exit code 0."""

    FOLDERS = 500
    FILLERS = 4000
    LOW, HIGH = 32 << 20, 512 << 20
    AROUND = [-(2 << 20), -(1 << 20), 1 << 20, 2 << 20]
    PAD = "x" * 200
    NO_MEMORY = "ERROR: Not enough memory to continue renaming.\n"
    RULES_NO_MEMORY = "ERROR: Not enough memory for the regular expressions.\n"
    # Standard error of a run that got to its walk: match lines, each with the
    # error line of a failed rename or none; then, when the walk ran out, the
    # open line's end and the error line; then the pause.
    NAMES = b'"a\\d' + PAD.encode() + b'" ==> "b\\d' + PAD.encode() + b'"'
    ENTRIES = (b'(?:\r\n' + NAMES + b'(?:ERROR: Failed to rename ' + NAMES.replace(b" ==> ", b" to ")
               + b'\r\n)?)*')
    COMPLETED = re.compile(ENTRIES + re.escape(B(PAUSE)))
    STOPPED = re.compile(ENTRIES + b'(?:(?<=")\r\n|(?<!"))' + re.escape(B(NO_MEMORY + PAUSE)))

    def test_walk_that_runs_out_of_memory(self):
        self.script("".join("a%d\tb%d%s\n" % (i, i, self.PAD) for i in range(10)).encode()
                    + b"".join(b"zq%05dx\tnever\n" % n for n in range(self.FILLERS)))
        low, high, stopped = self.LOW, self.HIGH, None
        while stopped is None and high - low > (1 << 20):
            limit = (low + high) // 2
            outcome, renamed = self.probe(limit)
            if outcome == "fits":
                high = limit
            elif outcome == "stopped" and renamed:
                stopped = limit
            else:
                low = limit
        self.assertIsNotNone(stopped, "no data limit between %d and %d stopped the walk after a rename" % (low, high))
        for step in self.AROUND:
            self.probe(stopped + step)

    def probe(self, limit):
        """One run under the limit, checked; returns its outcome ("fits",
        "rules", "stopped", or "failed" when Wine's calls failed and the run
        went on) and the number renamed."""
        layout = {"d%03d" % d: {"a%d%s" % (i, self.PAD): b"" for i in range(10)} for d in range(self.FOLDERS)}
        tree = self.tree(layout, under="l%d/t" % limit)
        r = self.kestrav("../../rules.txt", "/F", "/R", "/Y", "/Q", "/P", "/U:../u.bat", cwd=tree,
                         data_limit=limit, keys=[(b"Press", b"k")], timeout=120)
        renamed = sum(name.startswith("b") for folder in read_tree(tree).values() for name in folder)
        what = "under a data limit of %d bytes: code %d, %r" % (limit, r.code, r.err[-300:])
        if r.code != 0 and (r.err == B(self.RULES_NO_MEMORY + PAUSE) or b"Usage: kestrav" not in self.kestrav(
                data_limit=limit, timeout=60).out):
            # The rules use up memory, or Wine does not start.
            self.assertEqual(renamed, 0, what)
            return "rules", renamed
        # Each match line without an error line is a rename; when the walk
        # ran out, the last one may have had no time for its move.
        done = r.err.count(b" ==> ") - r.err.count(b"ERROR: Failed to rename ")
        if r.code == 0:
            self.assertIsNotNone(self.COMPLETED.fullmatch(r.err), what)
            self.assertEqual(renamed, done, what)
            if renamed == 10 * self.FOLDERS:
                return "fits", renamed
            outcome = "failed"
        else:
            self.assertEqual(r.code, 1, what)
            self.assertIsNotNone(self.STOPPED.fullmatch(r.err), what)
            self.assertIn(renamed, (done - 1, done), what)
            outcome = "stopped"
        # The batch brings back every name.
        if renamed:
            undo = run("cmd", ["/c", "..\\u.bat"], cwd=str(tree), timeout=120)
            self.assertEqual(undo.code, 0, undo)
            self.assertEqual(read_tree(tree), layout, what)
        else:
            self.assertEqual((tree.parent / "u.bat").read_bytes(), batch(), what)
        return outcome, renamed


class SameFileTest(KestravCase):
    def test_undo_file_is_the_script(self):
        # Other spellings of its path, and a hard link that only the file's
        # identity shows to be the script.
        self.script(b"a\tb\n")
        os.link(self.tmp / "rules.txt", self.tmp / "link.bat")
        for undo in ["rules.txt", ".\\RULES.TXT", "sub\\..\\rules.txt", "link.bat"]:
            with self.subTest(undo=undo):
                (self.tmp / "sub").mkdir(exist_ok=True)
                r = self.kestrav("rules.txt", "/F", "/Y", "/Q", "/P", "/U:" + undo)
                self.assertRun(r, err="ERROR: Undo file and script file are the same file.\n" + PAUSE, out="",
                               code=1)
                self.assertEqual((self.tmp / "rules.txt").read_bytes(), b"a\tb\n")

    def test_folder_for_both(self):
        # A folder is no file: the undo file fails to open, as any folder does.
        (self.tmp / "d").mkdir()
        r = self.kestrav("d", "/F", "/Y", "/Q", "/U:d")
        self.assertRun(r, err='Error: Failed to open undo script file "d"\n', out="", code=1)

    def test_other_file_of_same_content_is_fine(self):
        self.script(b"qqqq\tb\n")
        self.script(b"qqqq\tb\n", name="u.bat")
        r = self.kestrav("rules.txt", "/F", "/Y", "/U:u.bat", "/B:missing")
        self.assertRun(r, out=summary(0, "missing\\"), code=0)
        self.assertEqual((self.tmp / "u.bat").read_bytes(), batch())


if __name__ == "__main__":
    unittest.main()
