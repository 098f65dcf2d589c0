#!/usr/bin/env python3
"""compile_search.py - searches pattern families for the slowest compile and
the largest peak memory, through bench_compile --file.

Each family makes a pattern (and optionally definitions) from one integer
parameter. Its parameter is scaled up until the compile is refused, and the
step between the last compile that succeeded and the first refused one is
bisected: the slowest compiles end near a limit. Every pattern goes to
OUT/NAME.pat (definitions to OUT/NAME.defs), so that each line can be run again
with the command that is printed. The sweep may run several compiles at once
(-j); the top candidates are then measured again alone, three times each, and
the least of the three is reported.

    bench/compile_search.py [--bench PATH] [--out DIR] [-j N] [--top N]
                            [--only SUBSTRING] [--quick]
"""
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys

MIB = 1 << 20

# --- pattern text helpers ----------------------------------------------------

SPECIAL = set(b"()*+=?|.[\\$ \t\n\v\f\r]-^")


def lit(c):
    """A byte as a pattern writes it: \\xHH where the dialect gives it a
    meaning or it is NUL, else raw."""
    if c == 0 or c in SPECIAL:
        return "\\x%02x" % c
    return chr(c)


def cls_byte(c):
    """A byte inside a bracket class."""
    if c == 0 or c in b"\\]-^" or c in b" \t\n\v\f\r":
        return "\\x%02x" % c
    return chr(c)


def crange(a, b, neg=False):
    return "[" + ("^" if neg else "") + cls_byte(a) + "-" + cls_byte(b) + "]"


def singles(first, last):
    return "(" + "|".join(lit(c) for c in range(first, last + 1)) + ")"


def alt(items):
    return "(" + "|".join(items) + ")"


# --- families ----------------------------------------------------------------
# Each: name -> (function of the parameter returning pattern or
# (pattern, defs), list of parameters to sweep upwards).

TOWER_BASES = [
    "(a|[^b])",
    "([a-m]|[h-z]|.)",
    "([\\x80-\\xbf]|[\\xa0-\\xff]|[^\\x90])",
    "(a|[^\\xef-\\xf1])",
    "([a-f]|[d-k]|[i-p]|[n-z]|[^q])",
    "(.|a)",
    "([\\x01-\\x7f]|[\\x40-\\xff])",
]


def tower(depth, seed, base, tail, joiner):
    rng = random.Random(seed)
    s = base
    for _ in range(depth):
        s = "(" + s + ")" + rng.choice("*+?+*")
    return s + joiner + tail


def tower_family(seed, base_i, tail, joiner):
    base = TOWER_BASES[base_i]
    return lambda d: tower(d, seed, base, tail, joiner)


def words(n, seed=10, lo=6, hi=10, letters="abcdefghijklmnopqrstuvwxyz"):
    rng = random.Random(seed)
    return ["".join(rng.choice(letters) for _ in range(rng.randint(lo, hi))) for _ in range(n)]


def byte_pairs(n, gap=".", first=0x21):
    out = []
    c = first
    while len(out) < n and c < 256:
        out.append(lit(c) + gap + lit(c))
        c += 1
    return out


def window(k, a="a", b="b"):
    ab = "(%s|%s)" % (a, b)
    return ab + "*" + a + ab * k


def sum_of_windows(kmax, kmin=2):
    leads = "xyzwvutsrqponmlkjihgfedc"
    return "|".join(leads[i] + "((a|b)*(a" + "(a|b)" * k + ")?)"
                    for i, k in enumerate(range(kmax, kmin - 1, -1)))


def alternating_windows(kmin, kmax):
    even = "[" + "".join(cls_byte(c) for c in range(2, 256, 2)) + "]"
    odd = "[" + "".join(cls_byte(c) for c in range(1, 256, 2) if c != ord("W")) + "]"
    z = "[^W]"
    s = ""
    for k in range(kmin, kmax + 1):
        w = "((" + z + "*(" + even + z * k + ")?))"
        s = w + ("(W" + s + ")?" if s else "")
    return odd + s


def nested_plus(d, op="+", leaf="a"):
    s = leaf
    for _ in range(d):
        s = "(" + s + op + ")"
    return s


def nested_plus_letters(letters, d):
    s = "a" * letters + "+"
    for _ in range(d):
        s = "(" + s + ")+"
    return s


def doubling_defs(n, base="x|y"):
    defs = [("$d0", base)]
    for i in range(1, n + 1):
        defs.append(("$d%d" % i, "$d%d$d%d" % (i - 1, i - 1)))
    return defs


def random_pattern(seed, size, alphabet="abcAB", depth=7, fold=True, hi=False):
    rng = random.Random(seed)
    classes = ["[a-c]", ".", "[^a]", "[A-Z]", "[\\x80-\\xff]", "[b-y]"]

    def node(d):
        pick = rng.randrange(3) if d <= 0 else rng.randrange(12)
        if pick == 0:
            return lit(ord(rng.choice(alphabet))) if not hi else lit(rng.randrange(1, 256))
        if pick == 1:
            return rng.choice(classes)
        if pick == 2:
            return "."
        if pick in (3, 4):
            return "(" + node(d - 1) + "|" + node(d - 1) + ")"
        if pick in (5, 6):
            return node(d - 1) + node(d - 1)
        if pick == 7 and fold:
            return "(" + node(d - 1) + ")\\i"
        return "(" + node(d - 1) + ")" + rng.choice("*+?")

    parts = []
    n = 0
    while n < size:
        p = node(depth)
        parts.append(p)
        n += len(p)
    return "".join(parts)


def distinct_classes(n):
    """n distinct ranges [\\x01-\\xHH] and [\\xHH-\\xff]: many move sets, 255 classes."""
    out = []
    for i in range(n):
        a = 1 + (i * 37) % 254
        b = a + 1 + (i * 11) % (255 - a) if a < 255 else 255
        out.append(crange(a, b))
    return out


def families(quick):
    f = {}
    # 1. Towers of nested postfixes over overlapping classes, then singles.
    depths = list(range(6, 27, 2)) + [28]
    for seed in (1, 2):
        for bi in range(len(TOWER_BASES)):
            if quick and (seed > 1 or bi > 2):
                continue
            f["tower_s%d_b%d_cat_s40" % (seed, bi)] = (
                tower_family(seed, bi, "(..)+|" + singles(0x40, 0x5f), ""), depths)
            f["tower_s%d_b%d_alt_s1" % (seed, bi)] = (
                tower_family(seed, bi, singles(1, 255), "|"), depths)
            f["tower_s%d_b%d_cat_s1" % (seed, bi)] = (
                tower_family(seed, bi, singles(1, 255), ""), depths)
    f["tower28_singles_hi"] = (lambda n: tower(28, 7, TOWER_BASES[3], "(..)+|" + singles(0x40, 0x40 + n), ""),
                               [8, 16, 32, 64, 128, 190])
    # 2. Long alternations of dots and classes, with singles, and concatenations.
    f["dots_alt_singles"] = (lambda n: alt(["."] * n) + "|" + singles(1, 255),
                             [1000, 10000, 100000, 200000, 280000, 350000, 400000, 500000])
    f["dots_alt"] = (lambda n: alt(["."] * n), [10000, 100000, 300000, 500000])
    f["dots_alt_cat_singles"] = (lambda n: alt(["."] * n) + singles(1, 255),
                                 [1000, 10000, 100000, 200000, 300000, 400000])
    f["classes_alt_singles"] = (lambda n: alt(["[a-z]", "[b-y]", "[^m]", "[\\x80-\\xff]"] * (n // 4)) + "|" + singles(1, 255),
                                [1000, 10000, 50000, 100000, 150000, 200000])
    f["distinct_classes_alt"] = (lambda n: alt(distinct_classes(n)) + "|" + singles(1, 255),
                                 [100, 1000, 10000, 50000, 100000])
    f["dots_groups_cat"] = (lambda k: alt(["."] * 1000) * k, [1, 10, 100, 300, 600, 1000, 2000])
    f["dotalt_star_cat"] = (lambda k: (alt(["."] * 200) + "*") * k, [1, 10, 50, 100, 200, 400])
    f["distinct_star"] = (lambda n: ".*" + alt(distinct_classes(n)) + "*" + singles(1, 255),
                          [10, 100, 300, 1000, 3000, 10000])
    # 3. .* and [^x]* before words, byte pairs, windows.
    f["dotstar_words"] = (lambda n: ".*" + alt(words(n)), [100, 500, 1000, 1100, 1200, 1500, 3000, 10000])
    f["notx_words"] = (lambda n: "[^x]*" + alt(words(n)), [500, 1000, 1200, 2000])
    f["dotstar_words_short"] = (lambda n: ".*" + alt(words(n, lo=2, hi=4)), [100, 1000, 3000, 10000, 30000])
    f["dotstar_words_bytes"] = (lambda n: ".*" + alt(["".join(lit(c) for c in w.encode("latin-1"))
                                                      for w in words(n, letters="".join(map(chr, range(1, 256))))]),
                                [100, 500, 1000, 2000, 5000])
    f["dotstar_pairs"] = (lambda n: ".*" + alt(byte_pairs(n)), [20, 60, 100, 140, 180, 200, 222])
    f["dotstar_pairs_gap2"] = (lambda n: ".*" + alt(byte_pairs(n, "..")), [20, 60, 100, 140, 180, 222])
    for g in range(0, 7):
        f["dotstar_pairs_gap%d" % g] = (lambda n, g=g: ".*" + alt(byte_pairs(n, "." * g, 1)),
                                        [10, 20, 40, 60, 100, 140, 180, 222, 255])
        f["dotstar_pairs_notc_gap%d" % g] = (
            lambda n, g=g: ".*" + alt(lit(c) + ("[^" + cls_byte(c) + "]") * g + lit(c) for c in range(1, n + 1)),
            [10, 40, 100, 180, 255])
    f["notx_pairs"] = (lambda n: "[^x]*" + alt(byte_pairs(n)), [60, 120, 180, 222])
    f["window"] = (lambda k: window(k), list(range(8, 24)))
    f["dotstar_window_dots"] = (lambda k: ".*a" + "." * k, list(range(8, 20)))
    f["dotstar_window_hi"] = (lambda k: ".*[\\x80-\\xff]" + "[^a]" * k, list(range(8, 20)))
    f["window_singles"] = (lambda k: ".*" + singles(1, 255) + "a" + "." * k, list(range(4, 18)))
    f["sum_of_windows"] = (lambda k: sum_of_windows(k), list(range(8, 22)))
    f["alternating_windows"] = (lambda k: alternating_windows(10, k), list(range(12, 19)))
    f["alternating_windows_lo"] = (lambda k: alternating_windows(k, 14), list(range(4, 14)))
    # 4. Doubling definitions and many references to them.
    f["defs_double_ref1"] = (lambda n: ("$d%d" % n, doubling_defs(n)), list(range(10, 24)))
    f["defs_double_star"] = (lambda n: (".*($d%d)*" % n, doubling_defs(n)), list(range(8, 22)))
    f["defs_double_many"] = (lambda m: ("|".join(["$d12"] * m), doubling_defs(12)), [1, 10, 50, 100, 200, 250, 300, 500])
    f["defs_double_cat"] = (lambda m: ("$d10" * m, doubling_defs(10)), [10, 100, 300, 500, 1000, 2000])
    f["defs_dots_ref"] = (lambda m: ("($e)*" * m, [("$e", alt(["."] * 20000) + "|" + singles(1, 255))]),
                          [1, 5, 10, 20, 50, 100])
    f["defs_tower_ref"] = (lambda m: ("|".join(["$t"] * m) + "|" + singles(1, 255),
                                      [("$t", tower(14, 1, TOWER_BASES[0], "", ""))]),
                           [1, 2, 5, 10, 20, 50, 100])
    f["defs_words_ref"] = (lambda m: (".*(" + "|".join(["$w"] * m) + ")", [("$w", alt(words(300)))]),
                           [1, 2, 4, 8, 16, 32])
    f["defs_plus_ref"] = (lambda m: ("|".join(["($p)+"] * m), [("$p", nested_plus(12))]), [1, 2, 4, 8, 16, 32])
    # 5. Known shapes around their limits.
    f["nested_plus"] = (lambda d: nested_plus(d)[1:-1], list(range(10, 22)))
    f["nested_star_plus"] = (lambda d: nested_plus(d, "+", "a*"), list(range(10, 22)))
    f["nested_plus_dot"] = (lambda d: nested_plus(d, "+", "."), list(range(10, 22)))
    f["nested_plus_ab"] = (lambda d: nested_plus(d, "+", "(a|[^b])"), list(range(10, 22)))
    for letters in (4, 8, 14, 20, 30):
        f["plus_letters_%d" % letters] = (lambda d, l=letters: nested_plus_letters(l, d), list(range(8, 20)))
    f["fold_nested"] = (lambda n: "(" * 1000 + "a" * n + ")\\i" * 1000, [10000, 30000, 40000, 60000, 65000, 70000, 300000])
    f["fold_nested_classes"] = (lambda n: "(" * 1000 + "[A-Z]" * n + ")\\i" * 1000, [10000, 30000, 60000, 65000, 70000, 150000])
    f["dotstars_dots"] = (lambda n: "(" + ".*|" * 49 + ".*)|" + "." * n, [10000, 30000, 50000, 60000, 65000, 65500, 66000, 70000])
    f["dotstars_k_dots"] = (lambda k: "(" + "|".join([".*"] * k) + ")|" + "." * 65000, [1, 10, 50, 100, 200, 400, 800])
    f["byte_pairs_class"] = (lambda n: ".*(" + "|".join(lit(c) + "[^" + cls_byte(c) + "]" + lit(c)
                                                        for c in range(0x21, 0x21 + n)) + ")",
                             [50, 100, 150, 180, 200, 222])
    # 6. Random patterns of the dialect.
    for seed in range(1, 9 if not quick else 3):
        f["random_small_%d" % seed] = (lambda n, s=seed: random_pattern(s * 1000 + n, 50 * n),
                                       [1, 2, 4, 8, 16])
        f["random_hi_%d" % seed] = (lambda n, s=seed: random_pattern(s * 1000 + n, 50 * n, hi=True),
                                    [1, 2, 4, 8, 16])
    f["random_big"] = (lambda n: random_pattern(77, n), [1000, 10000, 100000, 300000, MIB])
    f["random_big_hi"] = (lambda n: random_pattern(78, n, hi=True, depth=5), [1000, 10000, 100000, 300000, MIB])
    # 7. Others that stress the construction.
    f["star_of_alt"] = (lambda n: alt([lit(1 + i % 255) * (1 + i // 255) for i in range(n)]) + "*",
                        [100, 500, 1000, 1400, 2000, 5000])
    f["optional_chain"] = (lambda n: "a?" * n, [100, 1000, 1400, 1500, 2000, 10000])
    f["optional_dot_chain"] = (lambda n: ".*" + "(.|a)?" * n, [100, 500, 1000, 1400, 2000])
    f["star_chain"] = (lambda n: "(a|b)*" * n + singles(1, 255), [100, 1000, 1400, 2000, 10000])
    f["many_classes_chain"] = (lambda n: ".*" + "".join(distinct_classes(n)), [8, 12, 14, 16, 18, 20, 24])
    f["dotstar_singles_chain"] = (lambda n: ".*" + singles(1, 255) * n, [1, 2, 4, 8, 16, 32, 64, 128])
    f["dotstar_alt_windows"] = (lambda n: ".*(" + "|".join(lit(0x21 + i) + "." * (1 + i % 6) + lit(0x21 + i)
                                                          for i in range(n)) + ")",
                                [20, 50, 80, 120, 160, 200])
    f["fold_words"] = (lambda n: ".*(" + alt(words(n, letters="ABCDEFGHIJKLMNOPQRSTUVWXYZ")) + ")\\i",
                       [200, 500, 1000, 1200, 1500])
    return f


# --- running -----------------------------------------------------------------

LINE = re.compile(r"^(\S+)\s+(\d+) bytes\s+([\d.]+) s\s+([\d.]+) s\s+([\d.]+) MiB\s+(.*)$")


def run_one(bench, pat_path, defs_path, timeout=120):
    cmd = [bench, "--file", pat_path] + (["--defs", defs_path] if defs_path else [])
    env = dict(os.environ, KESTRAV_COMPILE_SPENT="1")
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=timeout,
                             errors="replace").stdout
    except subprocess.TimeoutExpired:
        return None
    res = {"cmd": " ".join(cmd), "defs_line": "", "spent": ""}
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            res.update(size=int(m.group(2)), wall=float(m.group(3)), cpu=float(m.group(4)),
                       rss=float(m.group(5)), outcome=m.group(6))
        elif line.strip().startswith("spent:"):
            res["spent"] = line.strip()
        elif line.startswith("defs:"):
            res["defs_line"] = line.strip()
    if "wall" not in res:
        res.update(size=0, wall=0.0, cpu=0.0, rss=0.0, outcome="NO RESULT: " + out[-200:])
    return res


def write_case(out_dir, name, made):
    if isinstance(made, tuple):
        pattern, defs = made
    else:
        pattern, defs = made, None
    pat_path = os.path.join(out_dir, name + ".pat")
    with open(pat_path, "wb") as fp:
        fp.write(pattern.encode("latin-1"))
    defs_path = None
    if defs:
        defs_path = os.path.join(out_dir, name + ".defs")
        with open(defs_path, "wb") as fp:
            fp.write("".join("%s\t%s\n" % d for d in defs).encode("latin-1"))
    return pat_path, defs_path


def ok(res):
    return res is not None and "table states" in res["outcome"]


def sweep(bench, out_dir, fam_name, make, params, pool):
    """The parameters in order until the first refusal, then a bisection of
    the step before it. Returns the list of (name, result)."""
    results = []

    def measure(p):
        name = "%s_%d" % (fam_name, p)
        try:
            made = make(p)
        except Exception as e:  # a family that cannot make this parameter
            return name, None
        pat, defs = write_case(out_dir, name, made)
        return name, run_one(bench, pat, defs)

    # The swept parameters, several at once.
    futs = [pool.submit(measure, p) for p in params]
    by_param = {}
    for p, fut in zip(params, futs):
        name, res = fut.result()
        by_param[p] = res
        if res is not None:
            results.append((name, res))
    # The step between the last success and the first refusal.
    last_ok, first_bad = None, None
    for p in params:
        if by_param[p] is None:
            continue
        if ok(by_param[p]):
            last_ok = p
        elif last_ok is not None:
            first_bad = p
            break
    if last_ok is not None and first_bad is not None:
        lo, hi = last_ok, first_bad
        for _ in range(6):
            if hi - lo <= 1:
                break
            mid = (lo + hi) // 2
            name, res = measure(mid)
            if res is None:
                break
            results.append((name, res))
            if ok(res):
                lo = mid
            else:
                hi = mid
    return results


def fmt(name, r):
    return "%-34s %9d B  %-30s wall %6.3f s  cpu %6.3f s  rss %7.1f MiB\n      %s%s\n      %s" % (
        name, r["size"], r["outcome"][:30], r["wall"], r["cpu"], r["rss"], r["spent"],
        ("\n      " + r["defs_line"]) if r["defs_line"] else "", r["cmd"])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bench", default="build/bench/bench/bench_compile")
    ap.add_argument("--out", default="build/search")
    ap.add_argument("-j", type=int, default=3)
    ap.add_argument("--top", type=int, default=10)
    ap.add_argument("--only", default="")
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    fams = families(args.quick)
    all_results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        for n, (make, params) in fams.items():
            if args.only not in n:
                continue
            res = sweep(args.bench, args.out, n, make, params, pool)
            all_results.extend(res)
            worst = max(res, key=lambda x: x[1]["wall"]) if res else None
            if worst:
                print("%-28s %3d runs, slowest %-34s %6.3f s %7.1f MiB %s" % (
                    n, len(res), worst[0], worst[1]["wall"], worst[1]["rss"], worst[1]["outcome"][:28]),
                    flush=True)

    # The top candidates again, alone, three times each: the least of three.
    # Definitions stay with the compiler, so that their memory adds up: the
    # patterns alone are ranked by memory too.
    alone = [x for x in all_results if "--defs" not in x[1]["cmd"]]
    cand = {}
    for key, pool_ in (("wall", all_results), ("rss", all_results), ("rss", alone)):
        for name, r in sorted(pool_, key=lambda x: -x[1][key])[: 2 * args.top]:
            cand[name] = r
    final = {}
    for name, r in cand.items():
        runs = []
        parts = r["cmd"].split()
        pat = parts[2]
        defs = parts[4] if len(parts) > 4 else None
        for _ in range(3):
            x = run_one(args.bench, pat, defs)
            if x is not None:
                runs.append(x)
        if not runs:
            continue
        best = min(runs, key=lambda x: x["wall"])
        best["cpu"] = min(x["cpu"] for x in runs)
        best["rss"] = min(x["rss"] for x in runs)
        final[name] = best
    for key, title, defs_too in (("wall", "by wall time", True), ("rss", "by peak RSS", True),
                                 ("rss", "by peak RSS, without definitions", False)):
        print("\n== top %d %s (least of three, alone) ==" % (args.top, title))
        rows = [x for x in final.items() if defs_too or "--defs" not in x[1]["cmd"]]
        for name, r in sorted(rows, key=lambda x: -x[1][key])[: args.top]:
            print(fmt(name, r))


if __name__ == "__main__":
    main()
