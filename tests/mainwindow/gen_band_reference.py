#!/usr/bin/env python3
"""Reference values of the band entries, from exact rationals and 50-digit square roots.

Writes data/band_reference.txt, one case a line, tab-separated:
  centre  <hz> <f0> <w>        <lower> <upper>          pass band by centre and width
  corners <hz> <lower> <upper> <centre> <width>         pass band by its corners
  second  <hz> <f0> <w>        <lower> <upper>          second band of a Diplexer 2 design
  dipband <hz> <c1> <w1> <c2> <w2> <l2> <u1> <l1> <u2> <f0>  diplexer bands by centre and width
  ratio   <class> <fp> <w> <fs> <ratio>                 stop-band ratio from its frequency
  freq    <class> <fp> <w> <r> <fs>                     stop-band frequency from its ratio
Inputs are the decimal texts typed into the edits; <hz> 1 means they are in Hz (times 2 pi).
Run: /usr/bin/python3 tests/mainwindow/gen_band_reference.py
"""
from fractions import Fraction as F
import os
import mpmath as mp

mp.mp.dps = 50
TWO_PI = 2 * mp.pi


def val(text, hz):
    v = mp.mpf(F(text).numerator) / F(text).denominator
    return v * TWO_PI if hz else v


def edges(c, w):
    # Magnitudes of the roots of x^2 + w x - c^2: lower = (sqrt(w^2 + 4c^2) - |w|)/2.
    s = mp.sqrt(w * w + 4 * c * c)
    lower = (s - abs(w)) / 2
    return lower, lower + abs(w)


def fmt(x):
    return mp.nstr(x, 30, strip_zeros=False)


rows = []
for hz, f0, w in [(0, "1", "1"), (0, "2", "3"), (0, "1000", "0.001"), (0, "0.001", "1000"),
                  (0, "3.7", "0.25"), (1, "1", "1"), (0, "12345.678", "9.875"),
                  (0, "1e6", "1e-6")]:
    lo, up = edges(val(f0, hz), val(w, hz))
    rows.append(["centre", str(hz), f0, w, fmt(lo), fmt(up)])
for hz, lo, up in [(0, "1", "4"), (0, "0.618034", "1.618034"), (0, "0.3", "1e4"),
                   (1, "2", "5"), (0, "999", "1001")]:
    a, b = val(lo, hz), val(up, hz)
    rows.append(["corners", str(hz), lo, up, fmt(mp.sqrt(a * b)), fmt(abs(b - a))])
for hz, f0, w in [(0, "1", "2"), (0, "1", "0.001"), (0, "5", "300"), (1, "1", "2")]:
    c, ww = val(f0, hz), val(w, hz)
    up = (mp.sqrt(ww * ww + 4 * c * c) + ww) / 2
    rows.append(["second", str(hz), f0, w, fmt(up - ww), fmt(up)])
for hz, c1, w1, c2, w2 in [(0, ".5", ".5", "2", "2"), (0, "1", "0.1", "10", "1"),
                           (1, "0.3", "0.02", "3", "0.2")]:
    l2, u1 = edges(val(c1, hz), val(w1, hz))   # band 1: secondLower, lower
    l1, u2 = edges(val(c2, hz), val(w2, hz))   # band 2: upper, secondUpper
    # Band 2 entered last: the centre is the geometric mean of its centre and band 1's.
    f0 = mp.sqrt(val(c2, hz) * mp.sqrt(u1 * l2))
    rows.append(["dipband", str(hz), c1, w1, c2, w2, fmt(l2), fmt(u1), fmt(l1), fmt(u2), fmt(f0)])
for klass, fp, w, fs in [("lowpass", "1", "0", "1.5"), ("highpass", "2", "0", "0.5"),
                         ("bandpass", "1", "0.25", "0.7"), ("bandstop", "1", "0.6", "0.2"),
                         ("lowpass", "0", "0", "3")]:
    p, ww, s = (mp.mpf(F(x).numerator) / F(x).denominator for x in (fp, w, fs))
    tiny = mp.mpf("1e-100")
    r = {"lowpass": s / max(p, tiny), "highpass": p / max(s, tiny),
         "bandpass": s / max(ww, tiny), "bandstop": ww / max(s, tiny)}[klass]
    rows.append(["ratio", klass, fp, w, fs, fmt(r)])
for klass, fp, w, r in [("lowpass", "1", "0", "1.5"), ("highpass", "2", "0", "4"),
                        ("bandpass", "1", "0.25", "3"), ("bandstop", "1", "0.6", "3")]:
    p, ww, rr = (mp.mpf(F(x).numerator) / F(x).denominator for x in (fp, w, r))
    fs = {"lowpass": rr * p, "highpass": p / rr, "bandpass": rr * ww, "bandstop": ww / rr}[klass]
    rows.append(["freq", klass, fp, w, r, fmt(fs)])

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "band_reference.txt")
with open(out, "w") as f:
    f.write("# Band entries: exact rationals and 50-digit roots (gen_band_reference.py).\n")
    f.write(f"# {len(rows)} lines.\n")
    for r in rows:
        f.write("\t".join(r) + "\n")
