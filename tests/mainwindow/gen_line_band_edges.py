#!/usr/bin/env python3
"""The band edges a line band pass is synthesised for, so that its realised edges fall on
the entered ones: fu' = fl tan(k fu/fa)/tan(k fl/fa), k = pi/2, bandwidth fu' - fl and
centre sqrt(fl fu'), at 30 digits (mpmath). Writes data/line_band_edges.txt."""
from pathlib import Path

from mpmath import mp, mpf, pi, sqrt, tan

mp.dps = 30
cases = [
    (900, 1100, 4000),
    (900, 1100, 2500),
    (1e9, 1.2e9, 5e9),
    (0.5, 0.7, 1.5),
    (6.2e3, 6.4e3, 1e6),
]
out = ["# fl fu fa  fu' bandwidth' centre'"]
for fl, fu, fa in cases:
    fl, fu, fa = mpf(fl), mpf(fu), mpf(fa)
    k = pi / 2
    up = fl * tan(k * fu / fa) / tan(k * fl / fa)
    out.append(" ".join(mp.nstr(v, 25) for v in (fl, fu, fa, up, up - fl, sqrt(fl * up))))
Path(__file__).with_name("data").joinpath("line_band_edges.txt").write_text("\n".join(out) + "\n")
