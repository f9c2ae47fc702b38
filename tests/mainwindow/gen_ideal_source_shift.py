#!/usr/bin/env python3
"""Why an even-order Chebyshev II ladder from an ideal source needs a negative element.

From an ideal voltage source into RL, H = N / D with N even (its zeros on the axis).
Dividing by the odd part Do of D, H = (N/Do) / (De/Do + 1): the ladder seen from the load
(source shorted) has y22 = De/Do, whose pole at infinity is a shunt capacitor at the load;
dividing by De instead gives z22 = De/Do, a series coil there. The ladder synthesis takes
the finite zero first, at the load end, by zero shifting: it removes from that pole the
part X(wz)/wz, X(w) = Im(De/Do)(jw), which leaves the rest with a zero at wz. Both ladders
(capacitor first, coil first) thus take the same normalised value, and with one pair of
zeros there is no other order: when X(wz) < 0 every ladder of this kind needs a negative
element. The design is the order-4 Chebyshev II with "Even Order Mod" at 1000 rad/s (40 dB
stop band, RL 50), its working function as the program forms it. The table: the element
value of each ladder at its load end (farads for the shunt capacitor, henries for the coil).

    python3 gen_ideal_source_shift.py > data/ideal_source_shift.txt
"""

import mpmath as mp

mp.mp.dps = 40
RL = mp.mpf(50)
NUM = [mp.mpf("582753.89124759530165"), 0, mp.mpf("1582753891247.59530187")]  # highest power first
DEN = [mp.mpf(1), mp.mpf("2801.15684814147487014"), mp.mpf("3923239.84394494085359"),
       mp.mpf("3251820148.8672937511"), mp.mpf("1582753891247.59530187")]


def value(coefficients, s):
    v = mp.mpc(0)
    for c in coefficients:
        v = v * s + c
    return v


def parts(coefficients):
    """The even and odd parts, highest power first."""
    n = len(coefficients) - 1
    even = [c if (n - k) % 2 == 0 else 0 for k, c in enumerate(coefficients)]
    odd = [c if (n - k) % 2 == 1 else 0 for k, c in enumerate(coefficients)]
    return even, odd


def main():
    wz = mp.sqrt(NUM[2] / NUM[0])  # N = a s^2 + b: the zero pair at +-j sqrt(b / a)
    even, odd = parts(DEN)
    x = mp.im(value(even, 1j * wz) / value(odd, 1j * wz))
    shift = x / wz  # normalised to RL = 1
    print("# wz (rad/s), X(wz), the load-end shunt capacitor (F), the load-end series coil (H)")
    print(mp.nstr(wz, 20), mp.nstr(x, 20), mp.nstr(shift / RL, 20), mp.nstr(shift * RL, 20))


if __name__ == "__main__":
    main()
