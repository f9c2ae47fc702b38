#!/usr/bin/python3
"""Side by side with numpy.roots (scripts/bench runs it; the tests once, quickly):

    /usr/bin/python3 bench/roots_peer.py build/rel/bench/roots_bench

Reads the benchmark's polynomials and roots (roots_bench --dump), times the benchmark
and numpy.roots on the same coefficients in the same run, and prints time and worst
error (distance to the nearest mpmath root over max(1, |r|)) for both.
"""
import subprocess
import sys
import timeit

import mpmath as mp
import numpy as np

import peer

mp.mp.dps = 50


def hex_mpf(text):
    """An exact mpf from a C hex float such as -0xc.ccp-3."""
    sign = -1 if text.startswith("-") else 1
    mant, exp = text.lstrip("-")[2:].split("p")
    whole, _, frac = mant.partition(".")
    digits = int((whole + frac) or "0", 16)
    return sign * mp.mpf(digits) * mp.mpf(2) ** (int(exp) - 4 * len(frac))


def worst_error(found, reference):
    used, worst = set(), mp.mpf(0)
    for z in found:
        best, at = None, None
        for i, r in enumerate(reference):
            if i in used:
                continue
            d = abs(mp.mpc(z) - r)
            if best is None or d < best:
                best, at = d, i
        used.add(at)
        worst = max(worst, best / max(1, abs(reference[at])))
    return float(worst)


def main():
    binary = sys.argv[1]
    cases, current = [], None
    for line in subprocess.run([binary, "--dump"], capture_output=True, text=True, check=True).stdout.splitlines():
        words = line.split()
        if words[0] == "case":
            current = {"name": words[1], "coeffs": [hex_mpf(w) for w in words[3:]], "roots": []}
        elif words[0] == "root":
            current["roots"].append(mp.mpc(hex_mpf(words[1]), hex_mpf(words[2])))
        elif words[0] == "end":
            # quick: the high-precision reference roots of the long polynomials take minutes
            if not peer.QUICK or len(current["coeffs"]) <= 21:
                cases.append(current)
    # both the best of five repeats, each a mean over the calls that fill about 0.2 s
    ours = peer.run(binary, 1.0, key="label")
    print("%-16s %6s %12s %12s %12s %12s" % ("case", "degree", "ours us", "numpy us", "ours err", "numpy err"))
    for c in cases:
        high_first = [float(x) for x in reversed(c["coeffs"])]
        loops, _ = timeit.Timer(lambda: np.roots(high_first)).autorange()
        theirs = peer.best(lambda: np.roots(high_first), loops)
        numpy_roots = np.roots(high_first)
        reference = mp.polyroots(list(reversed(c["coeffs"])), maxsteps=2000, extraprec=2000)
        ours_error = worst_error(c["roots"], reference)
        numpy_error = worst_error([complex(z) for z in numpy_roots], reference)
        print("%-16s %6d %12.1f %12.1f %12.3g %12.3g" % (
            c["name"], len(c["coeffs"]) - 1, ours[c["name"]] * 1e3, theirs * 1e3, ours_error, numpy_error))
        peer.row(f"roots, degree {len(c['coeffs']) - 1}, {c['name']} (numpy.roots)", ours[c["name"]], theirs,
                 1.0 if len(c["coeffs"]) - 1 == 40 else 1.5, ours_error, numpy_error)


if __name__ == "__main__":
    main()
