#!/usr/bin/python3
"""The impulse- and step-invariant images of Butterworth low passes, and their modified
forms, in the z domain: the reference the switched parallel circuits of those designs are
held to in circuitsrealise_test.cpp. The prototype is normalised to a cut-off of 1 rad/s
and the sample period to T = 0.1 of it, as the switched panel's factory switch rate gives
(the test checks W T = 0.1 on each circuit it builds).

  Imp Invar   H(z) = sum_i T r_i z / (z - e^(p_i T)), r_i the residues of H(s) at its poles
  Step Invar  H(z) = H(0) + (z - 1) sum_i (r_i / p_i) / (z - e^(p_i T))
  Imp Mod     each cascade section (one real pole, or a conjugate pair, unit DC gain) by
              the impulse rule, the product brought to |H(1)| = 1
  Step Mod    each cascade section by the step rule, the product brought to |H(1)| = 1

Each row: the transform, the order, then H(e^(j x W T)) at x = 0.1, 0.5, 0.9, 1, 1.2, 2, at
40 digits (printed to 21). Needs python3-mpmath.

    python3 tests/mainwindow/gen_switched_invariant_reference.py > tests/mainwindow/data/switched_invariant_reference.inc
"""
from mpmath import mp, mpf, mpc, exp, pi, sin, cos, nstr, fsum

mp.dps = 40
T = mpf("0.1")
POINTS = ["0.1", "0.5", "0.9", "1", "1.2", "2"]


def poles(n):
    """Butterworth poles on the unit circle, left half plane."""
    return [exp(mpc(0, pi * (2 * k + n + 1) / (2 * n))) for k in range(n)]


def residues(ps):
    """Residues of 1 / prod(s - p) (unit DC gain up to the sign of prod(-p), which is 1)."""
    rs = []
    for i, p in enumerate(ps):
        d = mpc(1)
        for j, q in enumerate(ps):
            if j != i:
                d *= p - q
        rs.append(1 / d)
    return rs


def impulse(ps, z):
    g = mpc(1)
    for p in ps:
        g *= -p  # H(s) = prod(-p) / prod(s - p): unit DC gain
    return g * fsum(T * r * z / (z - exp(p * T)) for p, r in zip(ps, residues(ps)))


def step(ps, z):
    g = mpc(1)
    for p in ps:
        g *= -p
    return g * (1 + (z - 1) * fsum((r / p) / (z - exp(p * T)) for p, r in zip(ps, residues(ps))))


def sections(ps):
    """The cascade's sections: each real pole alone, each conjugate pair together."""
    out, seen = [], set()
    for i, p in enumerate(ps):
        if i in seen:
            continue
        if abs(p.imag) < mpf(10) ** -30:
            out.append([p])
            continue
        j = min((k for k in range(len(ps)) if k != i and k not in seen), key=lambda k: abs(ps[k] - p.conjugate()))
        seen.add(j)
        out.append([p, ps[j]])
    return out


def modified(rule, ps, z):
    def value(w):
        return mp.fprod([rule(sec, w) for sec in sections(ps)])
    return value(z) / abs(value(mpc(1)))


RULES = {
    "Imp Invar": lambda ps, z: impulse(ps, z),
    "Step Invar": lambda ps, z: step(ps, z),
    "Imp Mod": lambda ps, z: modified(impulse, ps, z),
    "Step Mod": lambda ps, z: modified(step, ps, z),
}
ROWS = [("Step Invar", 1), ("Step Mod", 1), ("Imp Invar", 2), ("Step Invar", 2), ("Imp Mod", 2), ("Step Mod", 2),
        ("Step Invar", 3), ("Imp Invar", 5), ("Imp Mod", 5), ("Step Mod", 5), ("Step Invar", 7), ("Step Invar", 9),
        ("Step Mod", 9)]

print("// written by gen_switched_invariant_reference.py: transform, order, H at x W T, x = " + ", ".join(POINTS))
for name, n in ROWS:
    ps = poles(n)
    values = []
    for x in POINTS:
        h = RULES[name](ps, exp(mpc(0, mpf(x) * T)))
        values.append("{%sL, %sL}" % (nstr(h.real, 21, min_fixed=-4, max_fixed=4), nstr(h.imag, 21, min_fixed=-4, max_fixed=4)))
    print('{"%s", %d, {%s}},' % (name, n, ", ".join(values)))
