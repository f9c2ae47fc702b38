#!/usr/bin/env python3
"""Reference figure for the element searches of active_sab_bench: scipy.optimize.fsolve on
the coefficient equations of one converging attempt of the negative single-amplifier
stage's standard third-order search.

The equations are read from active/generated_negsab_network.inc, the term lists that
tools/negsab_network.py derives from the stage's node table and that the program's
search uses: H = N / D over element values x_k (normalised conductance Rc/Rk of a
resistor, normalised capacitance Ck Rc F of a capacitor); the coefficient of s^k is the sum
of the terms with exactly k capacitor factors. The attempt is the one our search converges
in for the section (0.7 s^2 + 0.7 (1.8 w0)^2) / ((s + 0.8 w0)(s^2 + w0/1.2 s + w0^2)),
w0 = 2 pi 1 kHz: attempt 7 (the first gain variant: the denominator scaled by G = b0/a0,
elements 8 and 23 removed), unknown set 3 (elements 1, 2, 4, 5, 6, 9, 10), every present
element starting at 1 (x7 held at 1, x3 at 1, x13 absent). Seven equations: the
denominator's s^0..s^3 and the numerator's s^0..s^2 coefficients.

fsolve (MINPACK hybrj with the analytic Jacobian, and hybrd with its own differences) from
the same start is timed; the solution is checked against the equations (each residual over
the larger of its target and the size of its terms) and for positive elements (a negative value is no circuit). With our benchmark program as the argument it
also runs NegSabConvergingSet and NegSabSearchThatFails and prints our figures beside it:

    python3 bench/peers/active_searches.py [build/release/bench/active_sab_bench]

Run outside CI; needs python3-numpy and python3-scipy.
"""
import json
import math
import os
import re
import subprocess
import sys
import time

import numpy as np
from scipy.optimize import fsolve

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def read_terms(name):
    """The table `name` of the generated network: a list of (coefficient, [elements])."""
    text = open(os.path.join(ROOT, "active", "generated_negsab_network.inc")).read()
    body = re.search(r"%s\[\] = \{(.*?)\n\};" % name, text, re.S).group(1)
    terms = []
    for coef, count, factors in re.findall(r"\{(-?\d+), (\d+), \{([\d, ]*)\}\}", body):
        f = [int(v) for v in factors.split(",") if v.strip()]
        assert len(f) == int(count)
        terms.append((int(coef), f))
    return terms


CAPACITORS = {10, 23, 13, 1, 5}
REMOVED = {8, 23}
UNKNOWNS = [1, 2, 4, 5, 6, 9, 10]


def order(terms, k):
    """The terms with exactly k capacitor factors, without the removed elements."""
    return [(c, f) for c, f in terms
            if sum(1 for e in f if e in CAPACITORS) == k and not REMOVED.intersection(f)]


def targets():
    w0 = 2 * math.pi * 1000.0
    wz, p, q = 1.8 * w0, 0.8 * w0, 1.2
    b = [0.7 * wz * wz, 0.0, 0.7]
    a = [p * w0 * w0, p * w0 / q + w0 * w0, p + w0 / q, 1.0]
    # s scaled by F = w0, the denominator monic, the leading numerator coefficient 1
    F = w0
    for k in range(3):
        b[k] /= F ** (3 - k)
        a[k] /= F ** (3 - k)
    lead = b[2]
    b = [v / lead for v in b]
    a = [v / lead for v in a]
    G = b[0] / a[0]
    a = [v * G for v in a]  # the first gain variant
    return b, a


def equations():
    N, D = read_terms("kNegSabNumerator"), read_terms("kNegSabDenominator")
    b, a = targets()
    eqs = [(order(D, k), a[k]) for k in range(4)] + [(order(N, k), b[k]) for k in range(3)]
    return eqs


def make(eqs):
    x = np.zeros(24)
    x[1:11] = 1.0
    x[7] = 1.0
    for e in REMOVED:
        x[e] = 0.0
    # each equation as arrays: coefficients, and a 0/1 exponent matrix over the 24 elements
    compiled = []
    for terms, t in eqs:
        c = np.array([float(cf) for cf, _ in terms])
        m = np.zeros((len(terms), 24))
        for i, (_, f) in enumerate(terms):
            for e in f:
                m[i, e] += 1.0
        compiled.append((c, m, t))
    idx = np.array(UNKNOWNS)

    def values(s):
        v = x.copy()
        v[idx] = s
        return v

    def f(s):
        v = values(s)
        return np.array([np.sum(c * np.prod(v ** m, axis=1)) - t for c, m, t in compiled])

    def size(s):
        """The sum of the term magnitudes of each equation (the scale of a target 0)."""
        v = values(s)
        return np.array([np.sum(np.abs(c * np.prod(v ** m, axis=1))) for c, m, _ in compiled])

    def jac(s):
        v = values(s)
        J = np.zeros((len(compiled), len(idx)))
        for i, (c, m, _) in enumerate(compiled):
            for j, e in enumerate(idx):
                # d/dx_e of prod v^m: m_e v^(m_e - 1) times the rest
                me = m[:, e]
                mm = m.copy()
                mm[:, e] = np.maximum(me - 1.0, 0.0)
                J[i, j] = np.sum(c * me * np.prod(v ** mm, axis=1))
        return J

    return f, jac, size, x[idx].copy(), [t for _, _, t in compiled]


def timed(fn, runs):
    """The median wall time of `runs` calls, as our benchmark rows report theirs."""
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        out = fn()
        times.append(time.perf_counter() - t)
    return sorted(times)[runs // 2], out


def ours(program):
    out = subprocess.run([program, "--benchmark_filter=NegSab(ConvergingSet|SearchThatFails|StageThatFails)",
                          "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    rows = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rows[b["run_name"]] = b
    return rows


def main():
    f, jac, size, start, tv = make(equations())
    runs = 50
    for label, kwargs in (("hybrj, analytic Jacobian", {"fprime": jac}), ("hybrd, differences", {})):
        t, (sol, info, ier, msg) = timed(lambda: fsolve(f, start, full_output=True, xtol=1e-13, **kwargs), runs)
        rel = max(abs(r) / max(abs(v), z) for r, v, z in zip(f(sol), tv, size(sol)))
        print("fsolve (%s): %.3f ms for one attempt, %d evaluations, converged %s, worst relative residual %.1e, "
              "all elements positive %s" % (label, t * 1e3, info["nfev"] + info.get("njev", 0), ier == 1, rel,
                                             bool(np.all(sol > 0))))
        print("  x1 x2 x4 x5 x6 x9 x10 = " + " ".join("%.12g" % v for v in sol))
    if len(sys.argv) > 1:
        rows = ours(sys.argv[1])
        for name, b in rows.items():
            extra = ", ".join("%s %.0f" % (k, b[k]) for k in ("newton_passes", "attempts") if k in b)
            print("ours %s: %.3f %s wall (median of 5)%s" % (name, b["real_time"], b["time_unit"],
                                                           (", " + extra) if extra else ""))


if __name__ == "__main__":
    main()
