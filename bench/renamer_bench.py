#!/usr/bin/python3
"""Renamer benchmark: kestrav.exe against bench_bare.exe, both under Wine.

1. Walk: a tree of 100,000 files in 1,000 folders; kestrav with /F /R /Y /Q
   and the twenty rules of nomatch.rules, which match none of the names,
   against the bare walk (the same find calls, no rules).
2. Rename: a tree of 10,000 files IMG_000k.JPG, ten per folder; kestrav with
   the ten rules of rename.rules and /U:, against the bare rename (the same
   walk and the same MoveFileExA calls).

Each figure is the ratio of whole-process wall times, kestrav over bare,
taken in this one run: the runs of the two programs alternate and the median
of each is compared. The trees live in a temporary folder on the Linux side,
which the programs reach through Z:.

Usage: renamer_bench.py KESTRAV_EXE BARE_EXE BENCH_TREE [--runs N]
Environment: WINEPREFIX (made on first use by tools/wine-run).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(os.path.dirname(HERE), "tools", "wine-run")


def win_path(path, folder=False):
    """The Windows form of a Linux path, through drive Z:."""
    text = "Z:" + os.path.abspath(path).replace("/", "\\")
    return text + "\\" if folder else text


def timed(argv, out_path, err_path):
    """Runs a Windows program; returns (wall seconds, CPU seconds, exit code).

    The CPU time is the Wine process's own (user and system), not that of
    the shared wineserver."""
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        start = time.perf_counter()
        proc = subprocess.Popen([WINE_RUN] + argv, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        return wall, usage.ru_utime + usage.ru_stime, proc.returncode


def check(condition, message):
    if not condition:
        sys.exit("renamer_bench: " + message)


def count_files(root, prefix):
    n = 0
    for _, _, files in os.walk(root):
        n += sum(1 for f in files if f.startswith(prefix))
    return n


def make_tree(bench_tree, args):
    subprocess.run([bench_tree] + args, check=True, stdout=subprocess.DEVNULL)


def report(title, kestrav, bare, target):
    """Prints the runs and the ratios; kestrav and bare are lists of (wall, cpu).

    The headline is the ratio of the fastest runs: other work on the machine
    only ever adds time, so the minimum is the steadiest estimate; the ratio
    of the medians and of the CPU times are shown beside it."""
    kw, bw = [w for w, _ in kestrav], [w for w, _ in bare]
    kc, bc = [c for _, c in kestrav], [c for _, c in bare]
    ratio = min(kw) / min(bw)
    print(title)
    print("  kestrav wall (s): " + " ".join("%.3f" % t for t in kw))
    print("  bare wall (s):    " + " ".join("%.3f" % t for t in bw))
    print("  fastest: kestrav %.3f s, bare %.3f s, ratio %.3f (target <= %.2f: %s)"
          % (min(kw), min(bw), ratio, target, "met" if ratio <= target else "MISSED"))
    print("  median:  kestrav %.3f s, bare %.3f s, ratio %.3f"
          % (statistics.median(kw), statistics.median(bw),
             statistics.median(kw) / statistics.median(bw)))
    print("  CPU of the Wine process, median: kestrav %.3f s, bare %.3f s, ratio %.3f"
          % (statistics.median(kc), statistics.median(bc),
             statistics.median(kc) / statistics.median(bc)))
    return ratio


def breakdown(title, runs, bare):
    """One line for a variant of the kestrav run, against the same bare runs."""
    w, c = [w for w, _ in runs], [c for _, c in runs]
    bw, bc = [w for w, _ in bare], [c for _, c in bare]
    print("  breakdown, %s: fastest %.3f s (ratio %.3f), median CPU %.3f s (ratio %.3f)"
          % (title, min(w), min(w) / min(bw), statistics.median(c),
             statistics.median(c) / statistics.median(bc)))


def walk_bench(opts, tmp):
    root = os.path.join(tmp, "walk")
    script = os.path.join(HERE, "nomatch.rules")
    make_tree(opts.bench_tree, ["walk", root, script])
    kestrav_argv = [opts.kestrav, win_path(script), "/F", "/R", "/Y", "/Q",
                    "/B:" + win_path(root, folder=True)]
    bare_argv = [opts.bare, "walk", win_path(root, folder=True)]
    out, err = os.path.join(tmp, "out.txt"), os.path.join(tmp, "err.txt")
    # The breakdown: kestrav with the first of the twenty rules alone.
    one_rule = os.path.join(tmp, "one.rules")
    with open(script, "rb") as f, open(one_rule, "wb") as g:
        g.write(f.readline())
    one_argv = [opts.kestrav, win_path(one_rule)] + kestrav_argv[2:]

    # A first run of each fills the caches; it is not counted.
    timed(kestrav_argv, out, err)
    timed(bare_argv, out, err)
    kestrav, bare, one = [], [], []
    for _ in range(opts.runs):
        wall, cpu, code = timed(one_argv, out, err)
        check(code == 0, "kestrav walk with one rule ended with %d" % code)
        one.append((wall, cpu))
        wall, cpu, code = timed(kestrav_argv, out, err)
        check(code == 0, "kestrav walk ended with %d" % code)
        check(os.path.getsize(err) == 0 and os.path.getsize(out) == 0,
              "kestrav wrote output in the walk run (a rule matched?)")
        kestrav.append((wall, cpu))
        wall, cpu, code = timed(bare_argv, out, err)
        check(code == 0, "bare walk ended with %d" % code)
        with open(out) as f:
            listed = f.read().strip()
        check(listed == "100000 file(s) listed.", "bare walk: " + listed)
        bare.append((wall, cpu))
    shutil.rmtree(root)
    ratio = report("Walk: 100,000 files in 1,000 folders, 20 rules that match nothing",
                   kestrav, bare, 1.10)
    breakdown("kestrav with the first rule alone", one, bare)
    return ratio


def rename_bench(opts, tmp):
    root = os.path.join(tmp, "rename")
    script = os.path.join(HERE, "rename.rules")
    undo = os.path.join(tmp, "undo.bat")
    kestrav_argv = [opts.kestrav, win_path(script), "/F", "/R", "/Y", "/Q",
                    "/B:" + win_path(root, folder=True), "/U:" + win_path(undo)]
    bare_argv = [opts.bare, "rename", win_path(root, folder=True)]
    # The breakdown: kestrav without the undo file, and the bare rename
    # writing kestrav's match lines.
    no_undo_argv = kestrav_argv[:-1]
    lines_argv = [opts.bare, "rename-lines", win_path(root, folder=True)]
    out, err = os.path.join(tmp, "out.txt"), os.path.join(tmp, "err.txt")

    def run(argv):
        if os.path.exists(root):
            shutil.rmtree(root)
        make_tree(opts.bench_tree, ["rename", root])
        wall, cpu, code = timed(argv, out, err)
        check(code == 0, "%s ended with %d" % (os.path.basename(argv[0]), code))
        renamed = count_files(root, "Photo_")
        check(renamed == 10000, "%s renamed %d files, not 10000"
              % (os.path.basename(argv[0]), renamed))
        return wall, cpu

    run(kestrav_argv)
    run(bare_argv)
    kestrav, bare, no_undo, echoed = [], [], [], []
    for _ in range(opts.runs):
        no_undo.append(run(no_undo_argv))
        echoed.append(run(lines_argv))
        kestrav.append(run(kestrav_argv))
        with open(undo, "rb") as f:
            moves = sum(line.startswith(b"move ") for line in f.read().split(b"\r\n"))
        check(moves == 10000, "undo file has %d move lines" % moves)
        bare.append(run(bare_argv))
    shutil.rmtree(root)
    ratio = report("Rename: 10,000 files in 1,000 folders with /U:, 10 rules",
                   kestrav, bare, 1.10)
    breakdown("kestrav without /U:", no_undo, bare)
    breakdown("the bare rename writing kestrav's match lines", echoed, bare)
    return ratio


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kestrav")
    parser.add_argument("bare")
    parser.add_argument("bench_tree")
    parser.add_argument("--runs", type=int, default=9)
    opts = parser.parse_args()

    # One persistent wineserver of the benchmark's own prefix for all runs, so
    # that no run pays for starting it: the prefix is made first (wine-run
    # waits for its server then), the server of that prefix is ended, and a
    # persistent one takes its place.
    subprocess.run([WINE_RUN, "cmd", "/c", "exit"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run([WINE_RUN, "--server", "-k"], stderr=subprocess.DEVNULL)
    subprocess.run([WINE_RUN, "--server", "-p"], check=True)
    tmp = tempfile.mkdtemp(prefix="kestrav-bench-")
    try:
        walk = walk_bench(opts, tmp)
        rename = rename_bench(opts, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
        subprocess.run([WINE_RUN, "--server", "-k"], stderr=subprocess.DEVNULL)
    print("\nRenamer ratios: walk %.3f, rename %.3f (targets <= 1.10)" % (walk, rename))


if __name__ == "__main__":
    main()
