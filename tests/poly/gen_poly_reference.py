#!/usr/bin/python3
"""Reference tables for the tests of the polynomial, root-finder, cascade and
class-transformation code. Run once with Debian's python3 (scipy, mpmath, sympy):

    /usr/bin/python3 tests/poly/gen_poly_reference.py

Writes tests/poly/data/designs.txt and tests/poly/data/transforms.txt.

designs.txt holds, for the classical analog prototypes of orders 1..20 and their
band-pass images (lp2bp_zpk, wo = 1, bw = 0.3):
  - the numerator and denominator coefficients, built from scipy's zeros, poles and
    gain in 60-digit arithmetic and then rounded to the 64-bit significand of an x86
    extended real (printed with 22 digits, so strtold reads them back exactly);
  - the roots of that rounded denominator ("root") and numerator ("zero"), by
    mpmath.polyroots at 60 digits (printed with 40), so the table measures only the
    root finder;
  - the monic denominators of scipy.signal.zpk2sos(analog=True) and the product of
    its section gains (the zpk gain k);
  - "shift": how far the rounding of the coefficients moves the roots of the
    denominator away from scipy's poles (largest distance over max(1, |p|)); where it
    exceeds 1e-14 no factoring of the rounded polynomial can meet zpk2sos at 1e-13,
    and the sections are checked against those of the mpmath roots ("msec") instead;
  - the value of the rounded rational function at s = j w for the 200 frequencies
    w = 10^(-2 + 4 i / 199), i = 0..199 ("hv", 60-digit evaluation).

transforms.txt holds exact (sympy, rational) expansions of the class substitutions.
"""
import os
import mpmath as mp
import numpy as np
import scipy.signal as sig
import sympy as sp

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")
mp.mp.dps = 60


def ext(x):
    """Round an mpf to the 64-bit significand of an x86 extended real."""
    with mp.workprec(64):
        return +mp.mpf(x)


def fmt(x, digits=22):
    return mp.nstr(mp.mpf(x), digits, min_fixed=1, max_fixed=0, strip_zeros=False) if x != 0 else "0"


def poly_from_roots(roots, k):
    """Ascending real coefficients of k * prod(s - r) in 60-digit arithmetic."""
    c = [mp.mpc(1)]
    for r in roots:
        r = mp.mpc(complex(r))
        n = [mp.mpc(0)] * (len(c) + 1)
        for i, a in enumerate(c):
            n[i + 1] += a
            n[i] -= a * r
        c = n
    return [ext(mp.re(a) * mp.mpf(float(k))) for a in c]


def ascending_roots(coeffs):
    """Roots of an ascending-coefficient polynomial, 60 digits."""
    desc = list(reversed(coeffs))
    while desc and desc[0] == 0:
        desc.pop(0)
    if len(desc) <= 1:
        return []
    roots, err = mp.polyroots(desc, maxsteps=2000, extraprec=600, error=True)
    assert err < mp.mpf(10) ** -45, err
    return roots


def designs():
    for n in range(1, 21):
        yield "butter", n, sig.buttap(n)
        yield "cheb1", n, sig.cheb1ap(n, 1)
        yield "cheb2", n, sig.cheb2ap(n, 40)
        yield "bessel", n, sig.besselap(n)
        z, p, k = sig.ellipap(n, 1, 60)
        yield "ellip", n, (np.atleast_1d(z), np.atleast_1d(p), k)


def write_designs():
    lines = []
    for name, n, (z, p, k) in designs():
        for band in ("lp", "bp"):
            if band == "bp":
                z, p, k = sig.lp2bp_zpk(z, p, k, wo=1, bw=0.3)
            num = poly_from_roots(z, k)
            den = poly_from_roots(p, 1)
            roots = ascending_roots(den)
            sos = sig.zpk2sos(z, p, k, analog=True)
            lines.append(f"design {name}{n}{band} {len(num) - 1} {len(den) - 1} {len(sos)}")
            lines.append("num " + " ".join(fmt(c) for c in num))
            lines.append("den " + " ".join(fmt(c) for c in den))
            for r in roots:
                lines.append(f"root {fmt(mp.re(r), 40)} {fmt(mp.im(r), 40)}")
            for r in ascending_roots(num):
                lines.append(f"zero {fmt(mp.re(r), 40)} {fmt(mp.im(r), 40)}")
            shift = mp.mpf(0)
            for pole in p:
                pole = mp.mpc(complex(pole))
                shift = max(shift, min(abs(pole - r) for r in roots) / max(1, abs(pole)))
            lines.append(f"shift {mp.nstr(shift, 3)}")
            for r in roots:
                if mp.im(r) > 0:
                    lines.append(f"msec {fmt(abs(r) ** 2)} {fmt(-2 * mp.re(r))} 1")
                elif mp.im(r) == 0:
                    lines.append(f"msec {fmt(-mp.re(r))} 1")
            for i in range(200):
                s = mp.mpc(0, mp.mpf(10) ** (mp.mpf(-2) + mp.mpf(4) * i / 199))
                hv = mp.polyval(list(reversed(num)), s) / mp.polyval(list(reversed(den)), s)
                lines.append(f"hv {fmt(mp.re(hv), 20)} {fmt(mp.im(hv), 20)}")
            gain = 1.0
            for row in sos:
                b, a = list(row[:3]), list(row[3:])
                while b and b[0] == 0:
                    b.pop(0)
                while a and a[0] == 0:
                    a.pop(0)
                gain *= b[0] / a[0]
                a = [x / a[0] for x in a]
                lines.append("sec " + " ".join(repr(float(x)) for x in reversed(a)))
            lines.append(f"gain {gain!r}")
    with open(os.path.join(DATA, "designs.txt"), "w") as f:
        f.write("# generated by tests/poly/gen_poly_reference.py\n")
        f.write("\n".join(lines) + "\n")


S = sp.Symbol("s")


def coeffs_of(expr):
    p = sp.Poly(sp.cancel(sp.together(expr)), S)
    return list(reversed(p.all_coeffs()))


def rat_fmt(q):
    return mp.nstr(mp.mpf(sp.Rational(q).p) / sp.Rational(q).q, 30) if q != 0 else "0"


def write_transforms():
    R = sp.Rational
    polys = [
        [R(2), R(1)],                                  # s + 2
        [R(1), R(3), R(3), R(1)],                      # (s + 1)^3
        [R(1, 3), R(-5, 7), R(2), R(9, 4), R(1)],      # mixed signs, degree 4
        [R(0), R(0), R(3, 2), R(1)],                   # s^3 + 3/2 s^2: two roots at 0
        [R(7, 5), R(0), R(11, 3), R(0), R(1, 2), R(2)],  # degree 5
    ]
    params = [R(3, 10), R(1, 2), R(7, 3)]
    out = ["# generated by tests/poly/gen_poly_reference.py",
           "# kind parameter | input ascending | output ascending"]
    for c in polys:
        n = len(c) - 1
        p = sum(ci * S ** i for i, ci in enumerate(c))
        for x in params:
            hp = coeffs_of(sp.expand(S ** n * p.subs(S, x / S)))
            # roots at the origin have no image: the high-pass drops them (sympy's
            # expansion has no such top terms), and each one dropped leaves the result
            # divided by one further power of x
            origin = next(i for i, ci in enumerate(c) if ci != 0)
            hp = [q / x ** origin for q in hp]
            bp = coeffs_of(sp.expand((x * S) ** n * p.subs(S, (S ** 2 + 1) / (x * S))))
            bs = coeffs_of(sp.expand((S ** 2 + 1) ** n * p.subs(S, x * S / (S ** 2 + 1))))
            for kind, res in (("highpass", hp), ("bandpass", bp), ("bandstop", bs)):
                out.append(f"{kind} {rat_fmt(x)} | " + " ".join(rat_fmt(q) for q in c)
                           + " | " + " ".join(rat_fmt(q) for q in res))
    with open(os.path.join(DATA, "transforms.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    os.makedirs(DATA, exist_ok=True)
    write_transforms()
    write_designs()
