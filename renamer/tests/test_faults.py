"""Memory running out in the walk at chosen points, by the test build
kestrav-faults.exe: at each allocation of a small walk in turn, and at each of
its listing calls with either error that says memory ran out. Every such run
ends with the batch of every rename done, one error line and exit code 1."""

import unittest

from kestrav_case import B, KestravCase, batch, read_tree, run

NO_MEMORY = "ERROR: Not enough memory to continue renaming.\n"


class WalkFaultTest(KestravCase):
    # Four renames, the folder's after its contents'; long names, so that
    # each path is a string of its own on the heap.
    TREE = {"sub_folder_0": {"first_file_1.txt": b"1", "second_file_2.txt": b"2"}, "third_file_3.txt": b"3"}
    RULES = (b"_1\tfirst_renamed_1.txt\n_2\tsecond_renamed_2.txt\n_3\tthird_renamed_3.txt\n"
             b"sub_\trenamed_folder_0\n")
    RENAMES = 4

    def sweep(self, variable, value):
        """Runs with the fault of variable at the 1st, 2nd, ... point until a
        run completes, checking each stopped run; returns the numbers of
        renames done before the stops."""
        self.script(self.RULES)
        stops = set()
        for k in range(1, 1000):
            tree = self.tree(self.TREE, under="%s-%d/t" % ((value % 0).replace(":", "-"), k))
            r = self.kestrav_faults({variable: value % k}, "../../rules.txt", "/F", "/D", "/R", "/Y", "/Q",
                                    "/U:..\\u.bat", cwd=tree)
            after = read_tree(tree)
            renamed = str(after).count("renamed")  # every new name holds "renamed"
            what = "%s=%s: %r" % (variable, value % k, r)
            if r.code == 0:
                # Past the walk's last such point: the run completes.
                self.assertEqual(renamed, self.RENAMES, what)
                self.assertNotIn(b"ERROR", r.err, what)
                return stops
            self.assertEqual(r.code, 1, what)
            self.assertTrue(r.err.endswith(B(NO_MEMORY)), what)
            self.assertEqual(r.err.count(b"ERROR"), 1, what)
            if renamed:
                undo = run("cmd", ["/c", "..\\u.bat"], cwd=str(tree))
                self.assertEqual(undo.code, 0, undo)
                self.assertEqual(read_tree(tree), self.TREE, what)
            else:
                self.assertEqual((tree.parent / "u.bat").read_bytes(), batch(), what)
            stops.add(renamed)
        self.fail("%s: no run completed" % variable)

    def test_each_allocation(self):
        # Some allocation comes before each rename, and after the last one (the
        # names kept of its folder).
        self.assertEqual(self.sweep("KESTRAV_FAULT_ALLOCATION", "%d"), set(range(self.RENAMES + 1)))

    def test_each_listing_call(self):
        # ERROR_NOT_ENOUGH_MEMORY and ERROR_OUTOFMEMORY; the last listing call
        # comes after the last rename.
        for error in (8, 14):
            with self.subTest(error=error):
                self.assertEqual(self.sweep("KESTRAV_FAULT_LISTING", "%d:" + str(error)),
                                 set(range(self.RENAMES + 1)))


class UndoLockTest(KestravCase):
    def test_interrupt_between_record_and_move(self):
        # a1's target a2 exists, so its move fails. The test build holds the
        # step between the record and the move until Ctrl+C arrives: the
        # handler must wait for the step, whose failed move drops the record,
        # so that the batch never moves a2 onto a1. A handler that goes on late
        # (here 2 s after it starts, long after the step) must still end the
        # run: the walk, with no step left, waits for it instead of ending as
        # if no interrupt had come.
        for hold in ("1", "1:2000"):
            with self.subTest(hold=hold):
                layout = {"a1": b"one", "a2": b"two"}
                tree = self.tree(layout, under="t" + hold.replace(":", "-"))
                r = self.kestrav_faults({"KESTRAV_FAULT_HOLD": hold}, "/E:a1", "/T:a2", "/F", "/Y", "/Q",
                                        "/U:..\\u.bat", cwd=tree, console=True, sigint_when=b"<held>")
                self.assertEqual(r.code, 1, r)
                self.assertEqual((self.tmp / "u.bat").read_bytes(), batch(), r)
                self.assertEqual(run("cmd", ["/c", "..\\u.bat"], cwd=str(tree)).code, 0)
                self.assertEqual(read_tree(tree), layout)

    def test_no_step_after_an_interrupt(self):
        # The first rename is held until Ctrl+C and its handler goes on only
        # 2 s later: the second rename must not begin meanwhile.
        self.script(b"a1\ta2\nb1\tb2\n")
        layout = {"a1": b"one", "b1": b"two"}
        tree = self.tree(layout)
        r = self.kestrav_faults({"KESTRAV_FAULT_HOLD": "1:2000"}, "../rules.txt", "/F", "/Y", "/Q", "/U:..\\u.bat",
                                cwd=tree, console=True, sigint_when=b"<held>")
        self.assertEqual(r.code, 1, r)
        self.assertEqual(r.err.count(b"==>"), 1, r)
        old = "a1" if "a1" not in read_tree(tree) else "b1"
        new = old[0] + "2"
        self.assertEqual(read_tree(tree), dict({k: v for k, v in layout.items() if k != old}, **{new: layout[old]}))
        self.assertEqual((self.tmp / "u.bat").read_bytes(), batch((new, old, ".\\" + new, ".\\" + old)), r)
        self.assertEqual(run("cmd", ["/c", "..\\u.bat"], cwd=str(tree)).code, 0)
        self.assertEqual(read_tree(tree), layout)


if __name__ == "__main__":
    unittest.main()
