#!/usr/bin/python3
"""Reference impedances of termination tables: numpy.interp of the real and the imaginary
parts separately, with the end rows held beyond both ends. Writes
tests/records/data/termination_reference.txt:

  table <f> <re> <im> <f> <re> <im> ...   the rows as entered (any order, distinct f)
  at <w> <re> <im>                        the impedance the table gives at w

Run: /usr/bin/python3 tests/records/gen_termination_reference.py
"""
import os
import numpy as np

rng = np.random.default_rng(20261215)
tables = [
    # Entered falling, as a user may type them.
    [(10.0, 50.0, -20.0), (1.0, 75.0, 5.0), (0.1, 100.0, 30.0)],
    # One row: the same everywhere.
    [(3.0, 12.5, -7.25)],
    # 49 rows, shuffled, spanning decades, with sign changes in the reactance.
    [(f, 50.0 + 40.0 * np.sin(i), 30.0 * np.cos(1.7 * i))
     for i, f in enumerate(rng.permutation(np.geomspace(1e2, 1e7, 49)))],
    # A few rows in random order with random values.
    [(float(f), float(r), float(x)) for f, r, x in
     zip(rng.uniform(0.5, 200.0, 7), rng.uniform(1.0, 500.0, 7), rng.uniform(-300.0, 300.0, 7))],
]

lines = []
for rows in tables:
    lines.append("table " + " ".join(f"{float(f)!r} {float(r)!r} {float(x)!r}" for f, r, x in rows))
    s = sorted(rows)
    f = np.array([r[0] for r in s])
    re = np.array([r[1] for r in s])
    im = np.array([r[2] for r in s])
    points = list(f)                                   # on every row
    points += list((f[:-1] + f[1:]) / 2)               # halfway
    points += [f[0] * 0.5, f[0] - 1e-3, f[-1], f[-1] * 2.0]  # below, at and above the ends
    points += list(rng.uniform(f[0], f[-1], 12))       # anywhere between
    for w in points:
        lines.append(f"at {float(w)!r} {float(np.interp(w, f, re))!r} {float(np.interp(w, f, im))!r}")

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "data", "termination_reference.txt"), "w") as out:
    out.write(f"# {len(lines)} lines. numpy {np.__version__}, numpy.interp of each part.\n")
    out.write("\n".join(lines) + "\n")
