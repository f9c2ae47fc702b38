#!/usr/bin/python3
"""Reference solutions of linear systems from mpmath.lu_solve at 40 digits.

Writes data/linear_reference.txt:
  real N            then N lines of N matrix entries, one line of b, one line of x
  complex N         the same with each entry written as "re im"
Entries of A and b are doubles (written in hex, exact); the systems are well conditioned
(diagonally dominant).
"""
import os
import random

import mpmath

# The table goes beside this script, whatever the working folder.
HERE = os.path.dirname(os.path.abspath(__file__))

mpmath.mp.dps = 40


def main():
    rng = random.Random(61)
    out = []
    for n in (1, 2, 3, 7, 16, 33, 61):
        a = [[rng.uniform(-1, 1) for _ in range(n)] for _ in range(n)]
        for i in range(n):
            a[i][i] += (n + 1) * (1 if rng.random() < 0.5 else -1)
        b = [rng.uniform(-10, 10) for _ in range(n)]
        x = mpmath.lu_solve(mpmath.matrix(a), mpmath.matrix(b))
        out.append("real %d" % n)
        for row in a:
            out.append(" ".join(v.hex() for v in row))
        out.append(" ".join(v.hex() for v in b))
        out.append(" ".join(mpmath.nstr(x[i], 40) for i in range(n)))
    for n in (1, 4, 20, 61):
        a = [[complex(rng.uniform(-1, 1), rng.uniform(-1, 1)) for _ in range(n)] for _ in range(n)]
        for i in range(n):
            a[i][i] += complex(0, n + 1) if i % 2 else complex(n + 1, 0)
        b = [complex(rng.uniform(-5, 5), rng.uniform(-5, 5)) for _ in range(n)]
        x = mpmath.lu_solve(mpmath.matrix([[mpmath.mpc(v) for v in row] for row in a]),
                            mpmath.matrix([mpmath.mpc(v) for v in b]))
        out.append("complex %d" % n)
        for row in a:
            out.append(" ".join("%s %s" % (v.real.hex(), v.imag.hex()) for v in row))
        out.append(" ".join("%s %s" % (v.real.hex(), v.imag.hex()) for v in b))
        out.append(" ".join("%s %s" % (mpmath.nstr(x[i].real, 40), mpmath.nstr(x[i].imag, 40))
                            for i in range(n)))
    with open(os.path.join(HERE, "data", "linear_reference.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
