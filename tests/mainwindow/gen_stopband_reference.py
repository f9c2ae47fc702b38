#!/usr/bin/env python3
"""Exact references of the stop-band conversion between ratio and frequency.

Writes data/stopband_reference.txt, one case a line, tab-separated:
  ratio <class> <f1> <f2> <fs> <ratio>   the ratio from a stop-band frequency typed into F3
  freq  <class> <f1> <f2> <r>  <fs>      the frequency from a ratio held in the design
<f1> and <f2> are the centre (or pass-band frequency) and the width typed, in rad/s; <fs> in a
ratio row is typed too. The ratio is an extended real (64-bit significand), the frequency a
double, both written as hexadecimal floating-point literals so that a test compares them bit
for bit:
  - a ratio is the quotient of the typed values rounded once to 64 bits;
  - a frequency is the exact product or quotient of the extended ratio and a typed value,
    rounded once to 53 bits.
The frequency cases are chosen where rounding the ratio to a double first would give another
frequency, so that a conversion that drops the ratio's extended bits is seen.
Run: /usr/bin/python3 tests/mainwindow/gen_stopband_reference.py
"""
import os
import mpmath as mp

mp.mp.prec = 400  # exact for every product and quotient below before the one rounding


def rounded(x, bits):
    with mp.workprec(bits):
        return +x


def hexfloat(x):
    man, exp = int(x.man), int(x.exp)
    sign = "-" if man < 0 else ""
    return f"{sign}0x{abs(man):x}p{exp:+d}"


def ext(x):
    return rounded(x, 64)


def dbl(x):
    return rounded(x, 53)


def frequency(klass, r, fp, w):
    return {"lowpass": r * fp, "highpass": fp / r, "bandpass": r * w, "bandstop": w / r}[klass]


rows = []
# Ratios from typed frequencies: quotients that no double holds.
for klass, f1, f2, fs in [("lowpass", 7, 1, 3), ("highpass", 7, 1, 3),
                          ("bandpass", 10, 3, 7), ("bandstop", 10, 7, 3)]:
    fp, w, s = mp.mpf(f1), mp.mpf(f2), mp.mpf(fs)
    r = {"lowpass": s / fp, "highpass": fp / s, "bandpass": s / w, "bandstop": w / s}[klass]
    rows.append(["ratio", klass, str(f1), str(f2), str(fs), hexfloat(ext(r))])

# Frequencies from extended ratios, at the first typed integer where the double-rounded
# ratio gives another frequency (and rounding through 64 bits first changes nothing).
for klass, typed in [("lowpass", "1.1"), ("highpass", "1.3"), ("bandpass", "1.1"),
                     ("bandstop", "1.3")]:
    r = ext(mp.mpf(typed))
    for v in range(2, 100000):
        fp = mp.mpf(v) if klass in ("lowpass", "highpass") else mp.mpf(10)
        w = mp.mpf(v) if klass in ("bandpass", "bandstop") else mp.mpf(1)
        want = dbl(frequency(klass, r, fp, w))
        via_double = dbl(frequency(klass, dbl(r), fp, w))
        via_extended = dbl(ext(frequency(klass, r, fp, w)))
        if want != via_double and want == via_extended:
            rows.append(["freq", klass, str(int(fp)), str(int(w)), hexfloat(r), hexfloat(want)])
            break
    else:
        raise SystemExit(f"no case for {klass}")

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "stopband_reference.txt")
with open(out, "w") as f:
    f.write("# Stop-band ratio and frequency, rounded once (gen_stopband_reference.py).\n")
    f.write(f"# {len(rows)} lines.\n")
    for r in rows:
        f.write("\t".join(r) + "\n")
