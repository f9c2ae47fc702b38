#!/usr/bin/python3
"""Hard cases for the extended-precision root finder, with mpmath roots at 60 digits.
Run once with Debian's python3:

    /usr/bin/python3 tests/poly/gen_rootl_hard_reference.py

Writes tests/poly/data/rootl_hard.txt, one block per case:
  case NAME
  den c0 c1 ... cn      ascending coefficients, exact extended reals (22 digits)
  root RE IM            the roots of exactly those coefficients (40 digits)
  end

  - integers20: the exact integer coefficients of (s + 1)(s + 2)...(s + 20), all of
    them representable in a 64-bit significand; its roots are -1..-20 exactly.
  - cluster40: degree 40, a tight cluster of three lightly damped pairs near j, the
    rest spread evenly in logarithm over 1e-2..1e2 (pairs and real roots), multiplied
    out in 60 digits and rounded to extended reals; the roots are those of the rounded
    polynomial.
  - butterworth20bp: degree 40, the band-pass image (centre 1, bandwidth 0.3) of the
    Butterworth polynomial of order 20: twenty roots within 0.2 of j and their
    conjugates, so ill-conditioned that extended precision cannot place them better
    than to 1e-2; multiplied out and rounded the same way.
"""
import os

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")
mp.mp.dps = 60


def ext(x):
    with mp.workprec(64):
        return +mp.mpf(x)


def fmt(x, digits=22):
    return mp.nstr(mp.mpf(x), digits, min_fixed=1, max_fixed=0, strip_zeros=False) if x != 0 else "0"


def multiply_out(roots):
    c = [mp.mpc(1)]
    for r in roots:
        n = [mp.mpc(0)] * (len(c) + 1)
        for i, a in enumerate(c):
            n[i + 1] += a
            n[i] -= a * r
        c = n
    return [mp.re(a) for a in c]


def write_case(out, name, coeffs):
    out.append("case " + name)
    out.append("den " + " ".join(fmt(c) for c in coeffs))
    roots = mp.polyroots(list(reversed(coeffs)), maxsteps=500, extraprec=800)
    for r in sorted(roots, key=lambda z: (mp.re(z), mp.im(z))):
        r = mp.mpc(r)
        im = mp.im(r) if abs(mp.im(r)) > mp.mpf(10) ** -45 * abs(r) else mp.mpf(0)
        out.append("root %s %s" % (fmt(mp.re(r), 40), fmt(im, 40)))
    out.append("end")


def cluster40():
    roots = []
    # the cluster: three pairs within 2e-3 of each other near j
    for k in range(3):
        z = mp.mpc(-mp.mpf("0.002"), 1 + mp.mpf("0.0007") * k)
        roots += [z, mp.conj(z)]
    # 34 more over 1e-2..1e2, evenly in logarithm: 4 real roots and 15 pairs at 60..72
    # degrees from the real axis, the smallest a pair
    for i in range(19):
        m = mp.mpf(10) ** (-2 + 4 * mp.mpf(i) / 18)
        if i in (3, 8, 13, 17):
            roots.append(mp.mpc(-m, 0))
        else:
            z = m * mp.expj(mp.pi * (mp.mpf(2) / 3 + mp.mpf(i % 5) / 30))
            roots += [z, mp.conj(z)]
    assert len(roots) == 40, len(roots)
    return [ext(c) for c in multiply_out(roots)]


def butterworth20bp():
    roots = []
    for k in range(20):
        p = mp.expj(mp.pi * (2 * k + 21) / 40)  # the Butterworth poles, left half-plane
        b = mp.mpf("0.3") * p  # s^2 - b s + 1 = 0
        d = mp.sqrt(b * b - 4)
        roots += [(b + d) / 2, (b - d) / 2]
    assert len(roots) == 40, len(roots)
    return [ext(c) for c in multiply_out(roots)]


def main():
    out = []
    integers = multiply_out([mp.mpc(-k) for k in range(1, 21)])
    assert all(ext(c) == c for c in integers)
    write_case(out, "integers20", integers)
    write_case(out, "cluster40", cluster40())
    write_case(out, "butterworth20bp", butterworth20bp())
    with open(os.path.join(DATA, "rootl_hard.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
