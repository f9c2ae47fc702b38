#!/usr/bin/python3
"""numpy.fft of a length that is no power of two, for the double transform's chirp path
(tests/response/data/fftdouble_reference.txt):

    fft1000 input   a seeded complex sequence of 1000 points (numpy default_rng(11)), re
                    and im interleaved, as C99 hexadecimal floats (exact)
    fft1000 output  numpy.fft.ifft(input) * 1000, the transform with e^(+j 2 pi i k / N)

Run: /usr/bin/python3 tests/response/gen_fft_double_reference.py
"""
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    n = 1000
    rng = np.random.default_rng(11)
    x = rng.standard_normal(n) + 1j * rng.standard_normal(n)
    X = np.fft.ifft(x) * n
    pairs = lambda v: " ".join(float(t).hex() for t in np.column_stack([v.real, v.imag]).ravel())
    with open(os.path.join(HERE, "data", "fftdouble_reference.txt"), "w") as f:
        f.write("# made by gen_fft_double_reference.py\n")
        f.write("fft1000 input " + pairs(x) + "\n")
        f.write("fft1000 output " + pairs(X) + "\n")


if __name__ == "__main__":
    main()
