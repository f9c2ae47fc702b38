#!/usr/bin/python3
"""The ideal negative single-amplifier elliptic band pass of data/sab_elliptic.inc (ten type-9
stages and the final gain stage) at one stop-band frequency, each stage's node equations
solved by mpmath at 50 digits: the reference of
ActiveResponseSweepDouble.NegativeSabBandPassKeepsItsDigitsInDouble (responseat_test.cpp).

Stage network (as active/stagenetwork.cpp writes type 9 with 1 to 7 present): 1 input-J,
2 J-ground, 3 J-N, 4 J-O, 5 N-O, 6 input-P, 7 P-ground; ideal op-amp: V(N) = V(P), no input
current, O a source. The gain stage (type 3, element 4 a short): Y1 / (Y1 + Y2).

    /usr/bin/python3 tests/active/negsab_elliptic_exact.py
"""
import os
import re

import mpmath as mp

mp.mp.dps = 50
here = os.path.dirname(os.path.abspath(__file__))
lines = open(os.path.join(here, "data", "sab_elliptic.inc")).read().split("// negative")[1].strip().splitlines()
w = mp.mpf("2914.6060923046063438")  # 2 pi 100 Hz 100^(833 / 2500), as the sweep's long double
s = 1j * w
H = mp.mpc(1)
for line in lines:
    t = int(line.split(",")[0].strip("{"))
    Y = {}
    for slot, kind, v in re.findall(r"\{(\d+), '([RC])', ([0-9.e+-]+)L\}", line):
        v = mp.mpf(v)
        Y[int(slot)] = Y.get(int(slot), 0) + ((1 / v if v != 0 else mp.mpf(1e6)) if kind == "R" else s * v)
    if t == 3:
        H *= Y[1] / (Y[1] + Y[2])
        continue
    VP = Y[6] / (Y[6] + Y[7])
    A = mp.matrix([[-(Y[1] + Y[2] + Y[3] + Y[4]), Y[4]], [Y[3], Y[5]]])  # rows J and N; unknowns J, O
    b = mp.matrix([-Y[1] - Y[3] * VP, (Y[3] + Y[5]) * VP])
    H *= mp.lu_solve(A, b)[1]
print("w", mp.nstr(w, 20), "H", mp.nstr(H.real, 25), mp.nstr(H.imag, 25))
