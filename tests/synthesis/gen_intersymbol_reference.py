#!/usr/bin/python3
"""Reference values of the intersymbol-interference measure: data/intersymbol.txt.

Run with Debian's python3 (mpmath): /usr/bin/python3 tests/synthesis/gen_intersymbol_reference.py
Two all-pole functions of gain 1 at s = 0: the raised-cosine entry at 40 %, order 4 (read
from prototype/raisedcosinetables.cpp) and the Butterworth of order 3.

The measure simulates the impulse-invariant image (T = 0.01 s) for the input 1/T at sample 0
and samples 0..5141, finds the peak p (first sample of the largest positive value) and adds
y[i]^2 over i = p + k 314, k != 0, i >= 1 (mode 1), or i > p only (mode 2).

  parallel  one section per pole: the image's response is y[i] = h(i T) exactly, h(t) the
            continuous impulse response from the partial-fraction residues.
  cascade   one section per conjugate pair and per real pole: the image is the product of
            the sections' images, sum_j T r_j z/(z - e^(p_j T)) each, whose response is
            y[i] = sum_m A_m l_m^i, l_m = e^(p_m T), A_m = r_m l_m^(K-1) prod_{k != k_m} F_k(l_m),
            F_k(z) = sum_j T r_kj/(z - l_kj), K the number of sections (exact in z).
Lines: "measure <name>_<form> <mode 1> <mode 2> <peak index> <y[peak]>".
"""
import math
import os
import re

import mpmath

mpmath.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
CPP = os.path.join(HERE, "..", "..", "prototype", "raisedcosinetables.cpp")
OUT = os.path.join(HERE, "data", "intersymbol.txt")
T = mpmath.mpf("0.01")
LAST = 5141
SPACING = 314


def rc_entry(percent_index, order):
    rows = [line.strip() for line in open(CPP) if re.match(r"\s*\{\d+, \{", line)]
    line = rows[percent_index * 20 + order - 1]
    body = re.match(r"\{(\d+), \{(.*?)\}, (\d+),", line).group(2)
    values = re.findall(r"\{(-?[0-9.e-]+), (-?[0-9.e-]+)\}", body)
    return [(mpmath.mpf(a), mpmath.mpf(b)) for a, b in values]


def sections_of(entries):
    """Each stored value as one section: its poles."""
    out = []
    for re_, im in entries:
        if im == 0:
            out.append([mpmath.mpc(re_, 0)])
        else:
            out.append([mpmath.mpc(re_, im), mpmath.mpc(re_, -im)])
    return out


def residues(poles):
    gain = mpmath.fprod([-p for p in poles])
    return [gain / mpmath.fprod([p - q for j, q in enumerate(poles) if j != i]) for i, p in enumerate(poles)]


def parallel_samples(sections):
    poles = [p for s in sections for p in s]
    r = residues(poles)
    return [mpmath.re(mpmath.fsum([rk * mpmath.exp(pk * T * i) for rk, pk in zip(r, poles)])) for i in range(LAST + 1)]


def cascade_samples(sections):
    parts = []
    for s in sections:
        r = residues(s)
        parts.append([(p, rk, mpmath.exp(p * T)) for p, rk in zip(s, r)])
    k = len(parts)
    terms = []
    for a, part in enumerate(parts):
        for p, r, lam in part:
            prod = mpmath.mpf(1)
            for b, other in enumerate(parts):
                if b != a:
                    prod *= mpmath.fsum([T * rj / (lam - lj) for _, rj, lj in other])
            terms.append((r * lam ** (k - 1) * prod, lam))
    return [mpmath.re(mpmath.fsum([c * lam ** i for c, lam in terms])) for i in range(LAST + 1)]


def measure(y, mode):
    peak, largest = 0, mpmath.mpf(0)
    for i, v in enumerate(y):
        if v > largest:
            largest, peak = v, i
    first = peak + 1 if mode == 2 else 1
    total = mpmath.fsum([y[i] ** 2 for i in range(first, LAST + 1) if i != peak and (i - peak) % SPACING == 0])
    return total, peak, y[peak]


def main():
    butter = [(-mpmath.sin(mpmath.pi / 6), mpmath.cos(mpmath.pi / 6)), (mpmath.mpf(-1), mpmath.mpf(0))]
    sets = {"rc40_4": rc_entry(5, 4), "butterworth_3": butter}
    lines = ["# measure <set>_<form> <mode 1> <mode 2> <peak index> <y[peak]>"]
    for name, entries in sets.items():
        secs = sections_of(entries)
        for form, y in (("parallel", parallel_samples(secs)), ("cascade", cascade_samples(secs))):
            m1, peak, top = measure(y, 1)
            m2, _, _ = measure(y, 2)
            lines.append("measure %s_%s %s %s %d %s" % (name, form, mpmath.nstr(m1, 25), mpmath.nstr(m2, 25), peak,
                                                       mpmath.nstr(top, 25)))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as fh:
        fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
