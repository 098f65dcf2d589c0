#!/usr/bin/env python3
"""compile_search.py - searches pattern families for the slowest compile and
the largest peak memory, through bench_compile --file.

Each family makes a pattern (and optionally definitions) from one integer
parameter. Its parameter is scaled up until the compile is refused, and the
step between the last compile that succeeded and the first refused one is
bisected: the slowest compiles end near a limit. Every pattern goes to
OUT/NAME.pat (definitions to OUT/NAME.defs), so that each line can be run again
with the command that is printed. The sweep may run several compiles at once
(-j); the top candidates, each family's slowest of 0.1 s or more and whatever
breaks a goal are then measured again alone, in rounds (each once a round,
three rounds unless --rounds says otherwise), and the least is reported.

Every compile gives its time, peak, units of work, and minor page faults
against its peak in pages. The output ends with a table per family (its
slowest pattern, the time a unit, the most fresh pages per peak page, the
largest peak) marking the goals that some pattern of at most 1 MiB breaks: more
than 1.5 s, more than 1.5 times dotstars_k_dots_50 (measured alone in the same
run, also when --only leaves its family out), a peak over 512 MiB, more than
three times its peak in fresh pages. With --steps, each
family's slowest pattern and the one with the most fresh pages a peak page go
through bench_compile_steps, and each charged step's dearest unit follows.

    bench/compile_search.py [--bench PATH] [--steps PATH] [--out DIR] [-j N]
                            [--top N] [--rounds N] [--only SUBSTRING] [--quick]
"""
import argparse
import concurrent.futures
import itertools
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
    # 8. Nested alternations, stars and concatenations over large operands.
    # The issue's shape: «x|(» k times, «y», the star of N single bytes, «)» k times.
    issue = lambda k, n: nest(k, "y" + big("bytes", n) + "*")
    for k in (1, 10, 55, 200, 999):
        if quick and k not in (1, 55):
            continue
        f["issue_k%d" % k] = (lambda n, k=k: issue(k, n), [100, 300, 600, 1000, 1100, 1300, 1500, 2000, 5000])
    f["issue_n1100"] = (lambda k: issue(k, 1100), [1, 10, 30, 55, 100, 200, 400, 700, 999])
    grow = [100, 1000, 10000, 30000, 100000, 300000]
    levels = [1, 10, 30, 100, 300, 999]
    for b, (n_flat, n_star) in BIGS.items():
        if quick and b not in ("bytes", "dots"):
            continue
        sizes = [n for n in grow if big_bytes(b, n) <= 2 * MIB]
        for k in (10, 100, 999):
            f["right_%s_k%d" % (b, k)] = (lambda n, b=b, k=k: nest(k, big(b, n)), sizes)
            f["left_%s_k%d" % (b, k)] = (lambda n, b=b, k=k: "(" * k + big(b, n) + ")|x" * k, sizes)
        f["right_%s" % b] = (lambda k, b=b: nest(k, big(b, n_flat)), levels)
        f["left_%s" % b] = (lambda k, b=b: "(" * k + big(b, n_flat) + ")|x" * k, levels)
        f["right_cat_%s" % b] = (lambda n, b=b: "x(" * 999 + big(b, n) + ")" * 999, sizes)
        f["left_cat_%s" % b] = (lambda n, b=b: "(" * 999 + big(b, n) + ")x" * 999, sizes)
        f["right_star_%s" % b] = (lambda k, b=b: "(x|" * k + big(b, n_star) + "*" + ")*" * k, levels)
        f["right_bigs_%s" % b] = (lambda k, b=b: nest(k, big(b, n_star), big(b, n_star)), [1, 2, 5, 10, 30, 100, 300])
        f["star_%s" % b] = (lambda n, b=b: big(b, n) + "*", [100, 300, 1000, 1400, 2000, 5000, 20000])
        f["stars_%s" % b] = (lambda k, b=b: "(" * k + big(b, n_star) + ")*" * k, [1, 2, 4, 8, 16, 32, 100, 300, 999])
        f["plus_%s" % b] = (lambda k, b=b: "(" * k + big(b, n_star) + ")+" * k, [1, 2, 4, 8, 16, 32, 100])
        f["optional_%s" % b] = (lambda k, b=b: "(" * k + big(b, n_flat) + ")?" * k, levels)
        f["cat_%s" % b] = (lambda k, b=b: big(b, n_star) * k, [1, 10, 30, 100, 300, 1000])
        f["star_cat_%s" % b] = (lambda k, b=b: (big(b, n_star) + "*") * k, [1, 2, 5, 10, 30, 100, 300])
    # 9. Moves on distinct sets: an alternation of n classes of three bytes
    # each, all distinct, so that a start state has n moves on as many sets.
    # Under a star, each state after a following alternation of k letters
    # gets the start's moves again: (k + 1) n moves, up to the move limit.
    sizes = [1000, 10000, 50000, 100000, 133000, 150000, 170000]
    for lo in (128, 1):
        for k in (1, 6, 14):
            if quick and (lo, k) != (128, 6):
                continue
            f["distinct_sets_lo%d_alt%d" % (lo, k)] = (
                lambda n, lo=lo, k=k: "(" + alt(triples(n, lo)) + alt("abcdefghijklmn"[:k]) + ")*", sizes)
        f["distinct_sets_lo%d" % lo] = (lambda n, lo=lo: alt(triples(n, lo)), sizes)
        f["distinct_sets_lo%d_then_alt6" % lo] = (lambda n, lo=lo: alt(triples(n, lo)) + alt("abcdef"), sizes)
        f["distinct_sets_lo%d_star" % lo] = (lambda n, lo=lo: alt(triples(n, lo)) + "*",
                                             [100, 500, 1000, 1300, 1400, 1500, 2000])
    f["distinct_sets_fold_alt6"] = (lambda n: "((" + alt(triples(n, 1)) + ")\\i" + alt("abcdef") + ")*", sizes)
    # 10. Just under each limit: the parameter grows to the first refusal and
    # the step before it is bisected (automaton states, automaton moves, table
    # states, set entries; the work limit is the reference's).
    f["limit_nfa_states"] = (lambda n: "x" + "|a" * n, [100000, 300000, 450000, 499990, 500010, 524288])
    f["limit_nfa_moves"] = (lambda n: "a*" * n, [500, 1000, 1100, 1150, 1160, 1200])
    f["limit_table_states"] = (lambda n: "a" * n, [30000, 60000, 65000, 65535, 65536, 70000])
    f["limit_table_states_window"] = (lambda k: "(a|b)*a" + "(a|b)" * k, list(range(10, 17)))
    f["limit_set_entries"] = (lambda n: singles(1, 255) + "|" + alt(["b*"] * 100) + "|" + "b" * n,
                              [1000, 5000, 10000, 11000, 12000, 13000, 14000])
    # 11. A star before a long alternation of random single bytes or narrow
    # ranges: every row holds the star's state and the ends of one class, so
    # each class leads to a row that exists already, which is confirmed in
    # full, and each row walks the star's moves again.
    sizes = [1000, 10000, 30000, 100000, 130000, 160000, 200000, 300000, 400000, 450000]
    for lead in (".*", "[^x]*", "[^\\x80-\\xff]*"):
        for w in (1, 2, 4):
            if quick and (lead, w) not in ((".*", 1), ("[^x]*", 2)):
                continue
            name = {".*": "dotstar", "[^x]*": "notx", "[^\\x80-\\xff]*": "notlo"}[lead]
            f["%s_before_ranges_w%d" % (name, w)] = (
                lambda n, lead=lead, w=w: under_mib(lead + alt(random_ranges(n, w, 11))), sizes)
    # 12. Definitions whose accepting states carry rules: k definitions, each
    # an alternation of n random ranges w bytes wide (at most 1 MiB), and the
    # pattern of their alternation, or of the star before it; the same
    # ranges in one pattern alone, without rules.
    sizes = [1000, 10000, 30000, 60000, 100000, 130000, 160000]
    for k, w, lead in ((3, 7, ""), (1, 7, ""), (3, 1, ""), (3, 30, ""), (6, 7, ""), (3, 7, ".*")):
        if quick and (k, w, lead) != (3, 7, ""):
            continue
        f["defs_ranges_k%d_w%d%s" % (k, w, "_dotstar" if lead else "")] = (
            lambda n, k=k, w=w, lead=lead: range_defs(n, k, w, lead), sizes)
    f["ranges_alt_w7"] = (lambda n: under_mib(alt(random_ranges(n, 7, 12))), sizes)
    return f


def random_ranges(n, w, seed):
    """n random ranges of w bytes each within 1 to 255 (a single byte for w = 1)."""
    rng = random.Random(seed)
    out = []
    for _ in range(n):
        a = rng.randint(1, 256 - w)
        out.append(lit(a) if w == 1 else crange(a, a + w - 1))
    return out


def under_mib(text):
    """The text, which must be at most 1 MiB: a family makes no larger one."""
    if len(text) > MIB:
        raise ValueError("over 1 MiB")
    return text


def range_defs(n, k, w, lead):
    """k definitions $e0.. of n random ranges w bytes wide, and lead before
    their alternation."""
    defs = [("$e%d" % i, under_mib("|".join(random_ranges(n, w, 12 + i)))) for i in range(k)]
    names = "|".join(name for name, _ in defs)
    return (lead + "(" + names + ")" if lead else names), defs


def triples(n, lo, seed=5):
    """n distinct classes of three bytes from lo to 255, in a fixed random order."""
    c = list(itertools.combinations(range(lo, 256), 3))
    random.Random(seed).shuffle(c)
    return ["[" + "".join(cls_byte(b) for b in t) + "]" for t in c[:n]]


# The large operands of part 8: name -> (alternatives when flat, alternatives
# under a star).
BIGS = {"bytes": (1100, 1000), "a": (20000, 1000), "dots": (20000, 1000), "words": (1000, 300),
        "classes": (1000, 1000)}


def big(b, n):
    """An alternation of n items: single bytes 1 to 255 over and over, letters
    a, dots, words or distinct classes."""
    if b == "bytes":
        return alt(lit(1 + i % 255) for i in range(n))
    if b == "a":
        return alt(["a"] * n)
    if b == "dots":
        return alt(["."] * n)
    if b == "words":
        return alt(words(n))
    return alt(distinct_classes(n))


def big_bytes(b, n):
    """About the size of big(b, n)."""
    return n * {"bytes": 3, "a": 2, "dots": 2, "words": 9, "classes": 10}[b]


def nest(k, inner, left="x"):
    """«x|(x|(...inner...))»: inner under k right-nested alternations."""
    return (left + "|(") * k + inner + ")" * k


# --- running -----------------------------------------------------------------

LINE = re.compile(r"^(\S+)\s+(\d+) bytes\s+([\d.]+) s\s+([\d.]+) s\s+([\d.]+) MiB\s+(\d+) units\s+\S+ ns/unit"
                  r"\s+(\d+) faults\s+(\d+) pages\s+\S+ /page\s+(.*)$")
STOPPED = re.compile(r"^(\S+)\s+(\d+) bytes\s+stopped")
TIMEOUT = 20  # seconds: a compile still running then is stopped and shown as such


def run_one(bench, pat_path, defs_path):
    cmd = [bench, "--file", pat_path] + (["--defs", defs_path] if defs_path else [])
    env = dict(os.environ, KESTRAV_COMPILE_SPENT="1", KESTRAV_COMPILE_TIMEOUT=str(TIMEOUT))
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=3 * TIMEOUT,
                             errors="replace").stdout
    except subprocess.TimeoutExpired:
        out = ""
    res = {"cmd": " ".join(cmd), "defs_line": "", "spent": "", "steps": []}
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            res.update(size=int(m.group(2)), wall=float(m.group(3)), cpu=float(m.group(4)),
                       rss=float(m.group(5)), units=int(m.group(6)), faults=int(m.group(7)),
                       pages=int(m.group(8)), outcome=m.group(9))
        elif STOPPED.match(line):
            res.update(size=int(STOPPED.match(line).group(2)), wall=float(TIMEOUT), cpu=float(TIMEOUT),
                       rss=0.0, units=0, faults=0, pages=0, outcome="stopped at %d s" % TIMEOUT)
        elif line.strip().startswith("spent:"):
            res["spent"] = line.strip()
        elif line.startswith("defs:"):
            res["defs_line"] = line.strip()
        elif line.startswith("  op:") or line.startswith("  at:"):
            # calls units ms ns/unit faults B/unit where
            f = line.split(None, 7)
            res["steps"].append((f[0], f[7], int(f[2]), float(f[3]), int(f[5])))
    if "wall" not in res:
        res.update(size=0, wall=float(TIMEOUT), cpu=0.0, rss=0.0, units=0, faults=0, pages=0,
                   outcome="NO RESULT: " + out[-200:])
    return res


def ns_per_unit(r):
    return r["wall"] * 1e9 / r["units"] if r["units"] else 0.0


def faults_per_page(r):
    return r["faults"] / r["pages"] if r["pages"] else 0.0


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
    return ("%-34s %9d B  %-30s wall %6.3f s  cpu %6.3f s  rss %7.1f MiB  %5.1f ns/unit  %5.2f faults/page"
            "\n      %s%s\n      %s") % (
        name, r["size"], r["outcome"][:30], r["wall"], r["cpu"], r["rss"], ns_per_unit(r), faults_per_page(r),
        r["spent"], ("\n      " + r["defs_line"]) if r["defs_line"] else "", r["cmd"])


# The known slow shape against which the others are held, and its family.
REFERENCE = "dotstars_k_dots_50"
REFERENCE_FAMILY = "dotstars_k_dots"
GOAL_SECONDS = 1.5
GOAL_TIMES_KNOWN = 1.5
GOAL_PEAK_MIB = 512
GOAL_FAULTS_PER_PAGE = 3.0


def breaks(r, known):
    """The goals a pattern of at most 1 MiB breaks, as letters: T over 1.5 s,
    K over 1.5 times the reference shape, M a peak over 512 MiB, F more
    fresh pages than three times its peak."""
    if r["size"] > MIB:
        return ""
    marks = ""
    if r["wall"] > GOAL_SECONDS:
        marks += "T"
    if known and r["wall"] > GOAL_TIMES_KNOWN * known:
        marks += "K"
    if r["rss"] > GOAL_PEAK_MIB:
        marks += "M"
    if faults_per_page(r) > GOAL_FAULTS_PER_PAGE:
        marks += "F"
    return marks


def alone(bench, rs, rounds):
    """The patterns again, one at a time, in rounds, each once a round, so
    that a busy spell of a shared machine meets different patterns in
    different rounds: for each, the least wall, CPU and peak."""
    runs = {name: [] for name in rs}
    for _ in range(rounds):
        for name, r in rs.items():
            parts = r["cmd"].split()
            runs[name].append(run_one(bench, parts[2], parts[4] if len(parts) > 4 else None))
    best = {}
    for name, xs in runs.items():
        b = dict(min(xs, key=lambda x: x["wall"]))
        b["cpu"] = min(x["cpu"] for x in xs)
        b["rss"] = min(x["rss"] for x in xs)
        b["alone"] = True
        best[name] = b
    return best


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bench", default="build/bench/bench/bench_compile")
    ap.add_argument("--steps", default="", help="bench_compile_steps: each family's slowest through it")
    ap.add_argument("--out", default="build/search")
    ap.add_argument("-j", type=int, default=3)
    ap.add_argument("--top", type=int, default=10)
    ap.add_argument("--rounds", type=int, default=3, help="rounds of the measures alone")
    ap.add_argument("--only", default="")
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    fams = families(args.quick)
    all_results = []  # (family, name, result)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        for n, (make, params) in fams.items():
            if args.only not in n:
                continue
            res = sweep(args.bench, args.out, n, make, params, pool)
            all_results.extend((n, name, r) for name, r in res)
            worst = max(res, key=lambda x: x[1]["wall"]) if res else None
            if worst:
                print("%-28s %3d runs, slowest %-34s %6.3f s %7.1f MiB %5.1f ns/unit %s" % (
                    n, len(res), worst[0], worst[1]["wall"], worst[1]["rss"], ns_per_unit(worst[1]),
                    worst[1]["outcome"][:28]), flush=True)

    # The reference shape, made here when --only left its family out.
    if REFERENCE not in {name for _, name, _ in all_results}:
        make, _ = fams[REFERENCE_FAMILY]
        pat, defs = write_case(args.out, REFERENCE, make(int(REFERENCE.rsplit("_", 1)[1])))
        all_results.append((REFERENCE_FAMILY, REFERENCE, run_one(args.bench, pat, defs)))

    # Measured again alone, in rounds, the least of the rounds: the top
    # candidates, each family's slowest when it took a tenth of a second or
    # more, the reference shape and whatever breaks a goal in the sweep.
    # Definitions stay with the compiler, so that their memory adds up: the
    # patterns alone are ranked by memory too.
    final = {name: r for _, name, r in all_results}
    family_of = {name: fam for fam, name, _ in all_results}
    again = set()
    patterns_alone = [x for x in all_results if "--defs" not in x[2]["cmd"]]
    for key, pool_ in (("wall", all_results), ("rss", all_results), ("rss", patterns_alone)):
        for _, name, r in sorted(pool_, key=lambda x: -x[2][key])[: 2 * args.top]:
            again.add(name)
    slowest = {}
    for fam, name, r in all_results:
        if fam not in slowest or r["wall"] > final[slowest[fam]]["wall"]:
            slowest[fam] = name
    again.update(name for name in slowest.values() if final[name]["wall"] >= 0.1)
    again.update(name for name in final if breaks(final[name], 0.0))
    again.add(REFERENCE)
    final.update(alone(args.bench, {name: final[name] for name in sorted(again)}, args.rounds))
    known = final[REFERENCE]["wall"]
    # Those that break the bound of 1.5 times the reference, alone too.
    final.update(alone(args.bench, {name: r for name, r in final.items()
                                    if not r.get("alone") and "K" in breaks(r, known)}, args.rounds))

    for key, title, defs_too in (("wall", "by wall time", True), ("rss", "by peak RSS", True),
                                 ("rss", "by peak RSS, without definitions", False)):
        print("\n== top %d %s (least of %d, alone) ==" % (args.top, title, args.rounds))
        rows = [x for x in final.items() if x[1].get("alone") and (defs_too or "--defs" not in x[1]["cmd"])]
        for name, r in sorted(rows, key=lambda x: -x[1][key])[: args.top]:
            print(fmt(name, r))

    # Per family: its slowest pattern with its time a unit, the most fresh
    # pages per peak page and the largest peak of its patterns, and the goals
    # that any of its patterns of at most 1 MiB breaks.
    print("\n== per family (the slowest of each measured alone when 0.1 s or more) ==")
    print("the reference shape %s: %.3f s alone" % (REFERENCE, known))
    print("marks: T over %.1f s, K over %.1f times %.3f s, M a peak over %d MiB, F over %.0f fresh pages a peak page"
          % (GOAL_SECONDS, GOAL_TIMES_KNOWN, known, GOAL_PEAK_MIB, GOAL_FAULTS_PER_PAGE))
    print("%-28s %4s  %-34s %9s %8s %8s %8s %9s %10s  %s" % (
        "family", "runs", "slowest", "bytes", "wall s", "ns/unit", "max ns/u", "faults/pg", "peak MiB", "marks"))
    by_family = {}
    for name, r in final.items():
        by_family.setdefault(family_of[name], []).append((name, r))
    worst_all = {"wall": ("", 0.0), "rss": ("", 0.0), "fpp": ("", 0.0), "npu": ("", 0.0)}
    broken = []
    for fam in fams:
        rows = by_family.get(fam)
        if not rows:
            continue
        name, r = max(rows, key=lambda x: x[1]["wall"])
        timed = [ns_per_unit(x) for _, x in rows if x["wall"] >= 0.1]
        fpp = max(faults_per_page(x) for _, x in rows)
        rss = max(x["rss"] for _, x in rows)
        marks = "".join(sorted(set("".join(breaks(x, known) for _, x in rows))))
        print("%-28s %4d  %-34s %9d %8.3f %8.1f %8s %9.2f %10.1f  %s" % (
            fam, len(rows), name, r["size"], r["wall"], ns_per_unit(r),
            "%.1f" % max(timed) if timed else "-", fpp, rss, marks))
        for n_, x in rows:
            if x["size"] <= MIB:
                for key, v in (("wall", x["wall"]), ("rss", x["rss"]), ("fpp", faults_per_page(x)),
                               ("npu", ns_per_unit(x) if x["wall"] >= 0.1 else 0.0)):
                    if v > worst_all[key][1]:
                        worst_all[key] = (n_, v)
            if breaks(x, known):
                broken.append((n_, x))
    print("\nworst of the search, patterns of at most 1 MiB: %.3f s (%s), peak %.1f MiB (%s), "
          "%.2f fresh pages a peak page (%s), %.1f ns/unit of those of 0.1 s or more (%s)" % (
              worst_all["wall"][1], worst_all["wall"][0], worst_all["rss"][1], worst_all["rss"][0],
              worst_all["fpp"][1], worst_all["fpp"][0], worst_all["npu"][1], worst_all["npu"][0]))
    print("\n== patterns that break a goal: %d ==" % len(broken))
    for name, r in sorted(broken, key=lambda x: -x[1]["wall"]):
        print("%-3s %s" % (breaks(r, known), fmt(name, r)))

    # Each charged step's time and fresh memory a unit, across the search:
    # each family's slowest and the one with the most fresh pages a peak page
    # through bench_compile_steps (its output goes to OUT/NAME.steps). For
    # each step, among the patterns where it took 50 ms or more over 100,000
    # units or more (a single vector that doubles is paid for by the units
    # that filled it), the median and the dearest unit.
    if args.steps:
        picks = set(slowest.values())
        for fam, rows in by_family.items():
            picks.add(max(rows, key=lambda x: faults_per_page(x[1]))[0])
        seen = {}
        for name in sorted(picks):
            parts = final[name]["cmd"].split()
            x = run_one(args.steps, parts[2], parts[4] if len(parts) > 4 else None)
            with open(os.path.join(args.out, name + ".steps"), "w") as fp:
                fp.write("".join("%s %d %.1f %d %s\n" % (k, u, ms, f, w) for k, w, u, ms, f in x["steps"]))
            for kind, where, units, ms, faults in x["steps"]:
                if units >= 100000 and ms >= 50:
                    seen.setdefault((kind, where), []).append((ms * 1e6 / units, faults * 4096 / units, ms, units, name))
        for kind, title in (("op:", "by function"), ("at:", "by place")):
            print("\n== steps %s, where one took 50 ms and 100,000 units or more "
                  "(bench_compile_steps, %d patterns) ==" % (title, len(picks)))
            print("%8s %8s %8s %8s %9s %12s  %-44s %s" % ("patterns", "median", "dearest", "B/unit", "ms", "units",
                                                        "where", "dearest in"))
            for (k, where), xs in sorted(seen.items(), key=lambda x: -max(x[1])[0]):
                if k != kind:
                    continue
                xs.sort()
                npu, bpu, ms, units, name = xs[-1]
                print("%8d %8.1f %8.1f %8.1f %9.1f %12d  %-44s %s" % (
                    len(xs), xs[len(xs) // 2][0], npu, bpu, ms, units, where, name))


if __name__ == "__main__":
    main()
