#!/usr/bin/python3
"""Figures of every stored raised-cosine entry, rebuilt from prototype/raisedcosinetables.cpp
alone: raisedcosine_check.txt beside this script.

Run with Debian's python3 (mpmath): /usr/bin/python3 tests/prototype/data/raisedcosine_check.py
It reads the stored decimals back from the C++ file and computes, with its own code:
  M(1) in dB, where M = |D(0)/D(jw)| of the poles (conjugates added);
  the frequency where M falls to 1/2 (root table: 1/sqrt 2), by bisection;
  the largest |M - R| (root: |M - sqrt R|) on 0..2 rad/s, 2001 points;
  the group delay at 0 and its variation (max - min)/delay(0) over 0..1 rad/s (201 points),
  poles and all-pass factors (s - z)/(s + conj z);
  the intersymbol figure: sum of h(t_p + k pi)^2, k = +-1..+-12, over h(t_p)^2, h the impulse
  response of the finished prototype from its partial-fraction residues in mpmath (30 digits),
  t_p its peak (a 0.25 s grid, then mpmath.findroot on h'); for the root table also that of two
  copies in cascade (double poles).
Lines: "entry <rc|root>_<percent>_<order> M1dB crossing maxerr delay0 delayvar isi isi2".

It also writes tests/mainwindow/data/raisedcosine_window.txt, what the frequency and time
windows must show for the raised-cosine 50 %/order-12 entry, the whole prototype (poles and
all-pass factors) in mpmath:
  "magnitude <k> <w> <dB>": 20 log10 |H(jw)|, w = k/20 rad/s, k = 0..40;
  "sampled grid <samples per symbol> <last sample> <peak index> <figure>": the intersymbol
  figure on the grid t_j = j pi/100 s, j = 0..2400 (peak the largest sample, symbol instants
  100 samples apart, +-12 of them within the grid);
  "entry rc_50_12 M1dB isi": the figures above of that entry.
"""
import math
import os
import re

import mpmath

mpmath.mp.dps = 30
HERE = os.path.dirname(os.path.abspath(__file__))
CPP = os.path.join(HERE, "..", "..", "..", "prototype", "raisedcosinetables.cpp")
OUT = os.path.join(HERE, "raisedcosine_check.txt")
WINDOW_OUT = os.path.join(HERE, "..", "..", "mainwindow", "data", "raisedcosine_window.txt")
WINDOW_ENTRY = 7 * 20 + 11  # raised cosine, 50 %, order 12
PERCENT = [15, 20, 25, 30, 35, 40, 45, 50, 75, 100]


def read_entries():
    rows = []
    number = r"-?[0-9.]+(?:e-?[0-9]+)?"
    pair = re.compile(r"\{(%s), (%s)\}" % (number, number))
    for line in open(CPP):
        line = line.strip()
        m = re.match(r"\{(\d+), \{(.*?)\}, (\d+), \{(.*?)\}\},$", line)
        if not m:
            continue
        poles = [complex(float(a), float(b)) for a, b in pair.findall(m.group(2))]
        zeros = [complex(float(a), float(b)) for a, b in pair.findall(m.group(4))]
        assert len(poles) == int(m.group(1)) and len(zeros) == int(m.group(3))
        rows.append((poles, zeros))
    assert len(rows) == 400, len(rows)
    return rows


def both(values):
    out = []
    for v in values:
        out.append(v)
        if v.imag != 0.0:
            out.append(v.conjugate())
    return out


def ideal(alpha, w, root):
    if w <= 1.0 - alpha:
        r = 1.0
    elif w >= 1.0 + alpha:
        r = 0.0
    else:
        r = 0.5 * (1.0 + math.cos(math.pi * (w - 1.0 + alpha) / (2.0 * alpha)))
    return math.sqrt(r) if root else r


def mag(poles, w):
    v = 1.0
    for p in poles:
        v *= abs(p) / abs(complex(0.0, w) - p)
    return v


def delay(poles, zeros, w):
    t = 0.0
    for p in poles:
        t += -p.real / (p.real ** 2 + (w - p.imag) ** 2)
    for z in zeros:
        t += 2.0 * z.real / (z.real ** 2 + (w - z.imag) ** 2)
    return t


def fall(poles, level):
    lo, hi = 0.0, 4.0
    k = 0
    while mag(poles, hi) >= level and k < 40:
        hi *= 2.0
        k += 1
    for _ in range(80):
        mid = 0.5 * (lo + hi)
        if mag(poles, mid) < level:
            hi = mid
        else:
            lo = mid
    return 0.5 * (lo + hi)


def impulse_terms(poles, zeros, square):
    """h(t) = sum (a t + b) e^(p t) as (p, a, b), in mpmath."""
    ps = [mpmath.mpc(p.real, p.imag) for p in poles] + [mpmath.mpc(-z.real, z.imag) for z in zeros]
    zs = [mpmath.mpc(z.real, z.imag) for z in zeros]
    gain = mpmath.fprod([-p for p in ps]) / (mpmath.fprod([-z for z in zs]) if zs else 1)
    res = []
    for i, p in enumerate(ps):
        num = mpmath.fprod([p - z for z in zs]) if zs else mpmath.mpf(1)
        den = mpmath.fprod([p - q for j, q in enumerate(ps) if j != i])
        res.append(gain * num / den)
    if not square:
        return [(p, mpmath.mpf(0), r) for p, r in zip(ps, res)]
    out = []
    for k, p in enumerate(ps):
        b = 2 * res[k] * mpmath.fsum([res[j] / (p - ps[j]) for j in range(len(ps)) if j != k])
        out.append((p, res[k] ** 2, b))
    return out


def h_at(terms, t, derivative=0):
    t = mpmath.mpf(t)
    s = mpmath.mpf(0)
    for p, a, b in terms:
        e = mpmath.exp(p * t)
        if derivative == 0:
            s += (a * t + b) * e
        else:
            s += (a + p * (a * t + b)) * e
    return s.real


def nyquist_figure(terms):
    # The coarse search in mpmath as well: nearly coincident poles make the double-pole
    # residues of a cascade large, and their sum cancels beyond double precision.
    ts = [mpmath.mpf(k) / 4 for k in range(0, 400)]
    vs = [h_at(terms, t) for t in ts]
    k = max(range(len(vs)), key=lambda i: vs[i])
    if k == 0:
        tp = mpmath.mpf(0)  # a response that only falls (one real pole) peaks at t = 0
    else:
        tp = mpmath.findroot(lambda t: h_at(terms, t, 1), mpmath.mpf(ts[k]), tol=mpmath.mpf(10) ** -40,
                             verify=False)
    peak = h_at(terms, tp)
    total = mpmath.mpf(0)
    for k in list(range(-12, 0)) + list(range(1, 13)):
        t = tp + k * mpmath.pi
        if t > 0:
            total += h_at(terms, t) ** 2
    return float(total / peak ** 2)


def window_figures(poles, zeros, m1, isi):
    """The checks of the windows' design, from the whole prototype in mpmath."""
    ps = [mpmath.mpc(p.real, p.imag) for p in poles] + [mpmath.mpc(-z.real, z.imag) for z in zeros]
    zs = [mpmath.mpc(z.real, z.imag) for z in zeros]

    def h_of(s):
        v = mpmath.mpf(1)
        for z in zs:
            v *= (s - z) / (-z)
        for p in ps:
            v *= (-p) / (s - p)
        return v

    lines = ["# The raised-cosine 50 %/order-12 entry as the windows must show it (raisedcosine_check.py)"]
    for k in range(41):
        w = mpmath.mpf(k) / 20
        db = 20 * mpmath.log10(abs(h_of(mpmath.mpc(0, w))))
        lines.append("magnitude %d %.4f %.12e" % (k, float(w), float(db)))
    terms = impulse_terms(poles, zeros, False)
    per, last = 100, 2400
    samples = [h_at(terms, mpmath.pi * j / per) for j in range(last + 1)]
    peak = max(range(last + 1), key=lambda j: samples[j])
    total = mpmath.mpf(0)
    for k in list(range(-12, 0)) + list(range(1, 13)):
        j = peak + k * per
        if 0 <= j <= last:
            total += samples[j] ** 2
    lines.append("sampled grid %d %d %d %.12e" % (per, last, peak, float(total / samples[peak] ** 2)))
    lines.append("entry rc_50_12 %.12e %.12e" % (m1, isi))
    with open(WINDOW_OUT, "w") as fh:
        fh.write("\n".join(lines) + "\n")


def main():
    rows = read_entries()
    lines = ["# entry <table>_<percent>_<order> M1dB crossing maxerr delay0 delayvar isi isi2"]
    for index, (poles, zeros) in enumerate(rows):
        root = index // 200
        alpha = PERCENT[(index // 20) % 10] / 100.0
        order = index % 20 + 1
        p = both(poles)
        z = both(zeros)
        m1 = 20.0 * math.log10(mag(p, 1.0))
        cross = fall(p, 1.0 / math.sqrt(2.0) if root else 0.5)
        err = max(abs(mag(p, 0.001 * k) - ideal(alpha, 0.001 * k, root)) for k in range(2001))
        taus = [delay(p, z, 0.005 * k) for k in range(201)]
        var = (max(taus) - min(taus)) / taus[0]
        isi = nyquist_figure(impulse_terms(p, z, False))
        isi2 = nyquist_figure(impulse_terms(p, z, True)) if root else 0.0
        name = "%s_%d_%d" % ("root" if root else "rc", PERCENT[(index // 20) % 10], order)
        lines.append("entry %s %.12e %.12e %.12e %.12e %.12e %.12e %.12e" % (name, m1, cross, err, taus[0], var, isi, isi2))
        if index == WINDOW_ENTRY:
            window_figures(p, z, m1, isi)
    with open(OUT, "w") as fh:
        fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
