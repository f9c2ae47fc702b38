#!/usr/bin/env python3
"""The designs of the passive realisation sweep: wide over the design space, not deep.

Every filter type (0 Gaussian .. 6 Elliptic) and class gets the orders 2 to 9, each order at
two of the termination ratios Rs/RL (0 is an ideal source) in rotation, so that every type,
class and ratio meet; one high order (15 or 20) per type and class; the source boxes,
"Min Inductors", "Even Order Mod" and "Zig Zag" (band passes) taken in rotation where they
apply. The last column is what the command must do: "shown", or the first line of the box
that refuses the design (filled in from the refusals the checks make, see `refusal`).

    python3 gen_realisation_designs.py > data/realisation_designs.txt

Custom "Act S" rows (type 7) carry the typed function, highest power first, as
num=c,c,... den=c,c,... at 20 digits; the memos get one coefficient a line.
"""

import mpmath as mp

mp.mp.dps = 40

RATIOS = [0.0, 0.1, 0.5, 1.0, 2.0, 10.0]
CLASSES = ["lp", "hp", "bp", "bs"]
SOURCES = "VIB"
NAMES = {3: "Chebyshev I", 4: "Chebyshev II", 5: "Hourglass", 6: "Elliptic"}


def refusal(t, order, ratio, even_mod, zigzag):
    """The checks' box for the designs they refuse (first line), else None."""
    if order % 2 or zigzag:
        return None
    if ratio != 0.0 and 4 <= t <= 6 and not even_mod:
        if t == 5:
            return '"Even Order Mod", "Mod Pass", and "Mod Stop" must be checked for even order Hourglass circuits'
        return '"Even Order Mod" must be checked for even order %s circuits' % NAMES[t]
    if ratio == 1.0 and t == 3 and not even_mod:
        return '"Comp Src" or "Even Order Mod" must be checked for even order Chebyshev I circuits'
    return None


# Designs the synthesis cannot realise, which the command refuses with "No Circuits Found" /
# "that meet your design requirements": the even-order Chebyshev II and Hourglass ladders
# from an ideal source end in a negative element in both zero orders and both ladders (the
# zero shift at the load end asks for more than the pole there holds); the zigzag band
# passes keep their first zero order, which needs a negative element.
# (type, class, order, Rs/RL, zigzag)
UNREALISED = {
    (4, "hp", 4, 0.0, False), (4, "bp", 5, 0.5, True), (4, "bp", 6, 0.0, False), (4, "bp", 7, 2.0, True),
    (4, "bs", 8, 0.0, False), (5, "hp", 6, 0.0, False), (5, "bp", 3, 0.1, True), (5, "bp", 5, 1.0, True),
    (5, "bp", 7, 10.0, True), (5, "bp", 8, 0.0, False), (5, "bp", 9, 0.1, True),
    (6, "bp", 3, 0.5, True), (6, "bp", 5, 2.0, True), (6, "bp", 9, 0.5, True),
    (5, "bp", 5, 0.5, True), (5, "bp", 5, 2.0, True), (5, "bp", 7, 0.5, True), (5, "bp", 7, 1.0, True),
    (5, "bp", 7, 2.0, True), (5, "bp", 9, 0.5, True), (5, "bp", 9, 1.0, True), (5, "bp", 9, 2.0, True),
}
UNREALISED_BOX = "that meet your design requirements"


def poly_of_roots(roots):
    c = [mp.mpc(1)]
    for r in roots:
        c = [a - r * b for a, b in zip(c + [0], [0] + c)]
    return [mp.re(x) for x in c]  # highest power first


def chebyshev1_poles(n, ripple_db, w0):
    eps = mp.sqrt(10 ** (mp.mpf(ripple_db) / 10) - 1)
    a = mp.asinh(1 / eps) / n
    return [w0 * (-mp.sinh(a) * mp.sin((2 * k - 1) * mp.pi / (2 * n)) + 1j * mp.cosh(a) * mp.cos((2 * k - 1) * mp.pi / (2 * n)))
            for k in range(1, n + 1)]


def custom_functions(w0=1000):
    """Typed functions in rad/s (the panel's default unit) with their corner at w0."""
    out = {}
    # Butterworth n 3: w0^3 / (s^3 + 2 w0 s^2 + 2 w0^2 s + w0^3).
    out["butterworth3"] = ([mp.mpf(w0) ** 3], [1, 2 * w0, 2 * w0 ** 2, w0 ** 3])
    # The same at half the gain: its ladder realises the shape at the gain the
    # terminations pass.
    out["butterworth3half"] = ([mp.mpf(w0) ** 3 / 2], [1, 2 * w0, 2 * w0 ** 2, w0 ** 3])
    # Chebyshev I n 5, 0.5 dB: unit gain at DC (odd order).
    d = poly_of_roots(chebyshev1_poles(5, 0.5, w0))
    out["chebyshev5"] = ([d[-1]], d)
    # Chebyshev II n 3, 40 dB from 2 w0: a pair of zeros on the axis, unit gain at DC.
    ws = 2 * w0
    inv = [ws / p for p in chebyshev1_poles(3, 10 * mp.log10(1 + 1 / (10 ** 4 - 1)), 1)]
    zeros = [1j * ws / mp.cos(mp.pi / 6), -1j * ws / mp.cos(mp.pi / 6)]
    d = poly_of_roots(inv)
    nz = poly_of_roots(zeros)
    g = d[-1] / nz[-1]
    out["inverse3"] = ([g * x for x in nz], d)
    # Bessel n 4 of delay 1/w0: the reverse Bessel polynomial, s scaled by w0.
    n = 4
    b = [mp.factorial(2 * n - k) / (2 ** (n - k) * mp.factorial(k) * mp.factorial(n - k)) for k in range(n + 1)]
    d = [b[k] * mp.mpf(w0) ** (n - k) for k in range(n, -1, -1)]
    out["bessel4"] = ([d[-1]], d)
    # A pole pair of Q 2 peaks 6 dB above its DC gain: no ladder between resistors passes it.
    out["peaking2"] = ([mp.mpf(w0) ** 2], [1, mp.mpf(w0) / 2, mp.mpf(w0) ** 2])
    return out


def typed(coefficients):
    return ",".join(mp.nstr(mp.mpf(c), 20, min_fixed=-1, max_fixed=-1) for c in coefficients)


def designs():
    rows = []
    turn = 0
    for t in range(7):
        for ci, cls in enumerate(CLASSES):
            orders = list(range(2, 10)) + [15 if (t + ci) % 2 else 20]
            for order in orders:
                picks = [RATIOS[(order + t + ci) % 6], RATIOS[(order + t + ci + 3) % 6]]
                if order >= 15:
                    picks = [1.0, RATIOS[(t + 2 * ci) % 6]]
                for ratio in picks:
                    turn += 1
                    flags = []
                    if turn % 3 == 0:
                        flags.append("minL")
                    even_mod = t >= 3 and order % 2 == 0 and (t >= 4 or turn % 2 == 0)
                    if t >= 4 and order % 2 == 0 and turn % 7 == 0:
                        even_mod = False  # refused: the check's own box
                    if even_mod:
                        flags.append("evenmod")
                    zigzag = cls == "bp" and t >= 2 and order % 2 == 1 and order <= 9 and turn % 2 == 0
                    if zigzag:
                        flags.append("zigzag")
                    box = refusal(t, order, ratio, even_mod, zigzag)
                    if box is None and (t, cls, order, ratio, zigzag) in UNREALISED:
                        box = UNREALISED_BOX
                    rows.append((t, cls, order, ratio, SOURCES[turn % 3], flags, box or "shown"))
    # The odd-order Hourglass zigzag band passes (the retry of the synthesis).
    for order in (5, 7, 9):
        for ratio in (0.5, 1.0, 2.0):
            box = UNREALISED_BOX if (5, "bp", order, ratio, True) in UNREALISED else "shown"
            rows.append((5, "bp", order, ratio, "B", ["zigzag"], box))
    # Even-order Elliptic designs with "Even Order Mod" and without "Mod Pass": the ladders
    # end at the working source the DC-loss bound holds (or its mirror).
    for order in (4, 6):
        for ratio in (0.5, 2.0, 10.0):
            rows.append((6, "lp" if order == 4 else "bp", order, ratio, "B", ["evenmod", "nomodpass"], "shown"))
    # Elliptic order 19 at equal terminations, low and high pass: the high-pass ladder takes
    # its zeros in another order, whose extended values miss the design by 1e-5 unless the
    # multi-precision rebuild of the ladder carries it.
    for cls in ("lp", "hp"):
        rows.append((6, cls, 19, 1.0, "V", [], "shown"))
    # Chebyshev I with "Even Order Mod" between unequal terminations at the long orders: the
    # constant term of the reflection zeros' polynomial is small against its top and still
    # places the lowest zeros.
    for cls, order, ratio in (("lp", 16, 2.0), ("bp", 18, 0.1), ("hp", 14, 1.1)):
        rows.append((3, cls, order, ratio, "B", ["evenmod"], "shown"))
    # Long ladders with transmission zeros, whose extended extraction ends several times off
    # the exact values: the multi-precision rebuild carries them (singly terminated too).
    for t, cls, order, ratio, flags in ((4, "lp", 19, 0.5, []), (5, "bs", 18, 2.0, ["evenmod"]),
                                        (6, "bp", 18, 0.0, ["evenmod"]), (6, "lp", 19, 10.0, []),
                                        (6, "bs", 20, 10.0, ["evenmod"])):
        rows.append((t, cls, order, ratio, "B", flags, "shown"))
    # Even orders 16 and 20 from an ideal source: every order of the zeros needs a negative
    # element (gen_ideal_source_shift.py), and the command says so.
    for t, cls, order in ((4, "hp", 16), (5, "bp", 20), (4, "bs", 20)):
        rows.append((t, cls, order, 0.0, "V", ["evenmod"], UNREALISED_BOX))
    # A source below a twentieth of the load: the ladders of the second synthesis, made for
    # an ideal source, miss the design at the user's source and are not shown.
    rows.append((3, "lp", 5, 0.02, "B", [], "shown"))
    # Custom "Act S" functions typed into the memos: each ladder is held against the typed
    # function; the peaking one is refused with the synthesis's box.
    functions = custom_functions()
    for name, ratio, src, box in (("butterworth3", 1.0, "B", "shown"), ("butterworth3", 0.5, "I", "shown"),
                                  ("butterworth3half", 1.0, "B", "shown"),
                                  ("chebyshev5", 2.0, "V", "shown"), ("chebyshev5", 0.0, "V", "shown"),
                                  ("inverse3", 1.0, "B", "shown"), ("inverse3", 10.0, "B", "shown"),
                                  ("bessel4", 0.1, "V", "shown"),
                                  ("peaking2", 1.0, "B", "The Custom Function's Gain Exceeds")):
        num, den = functions[name]
        rows.append((7, "lp", len(den) - 1, ratio, src, ["num=" + typed(num), "den=" + typed(den)], box))
    return rows


# The raised cosine (type 8): its orders 2 to 20 at ratios and sources taken in turn, and
# equal ends with "Min Inductors" at 4, 6, 8, 12, 16 and 20. Its outcomes are what the
# command's checks decide (run the sweep with MORVANE_SWEEP_TRACE=1), as the note says.
MISSES = "that meet your design requirements"
RAISED_COSINE_NOTE = """# The raised cosine: its all-pole part peaks 0.2 % above DC, which no lossless ladder between
# equal ends reaches (refused, and said why); the long ladders from order 14 miss it by 3e-9
# to 4e-4 (refused). Between equal ends at orders 6 and 12 its ladders miss the design's own
# levels at the band edges, the check before the comparison, and the box says so."""
RAISED_COSINE = [
    (2, 0.5, "I", ""), (3, 2.0, "B", ""), (4, 10.0, "V", ""), (4, 1.0, "V", "minL"),
    (5, 0.1, "I", ""), (6, 1.0, "V", "minL"), (7, 0.0, "V", ""), (8, 0.5, "I", ""),
    (8, 1.0, "V", "minL"), (9, 2.0, "B", ""), (10, 10.0, "V", ""), (11, 0.1, "I", ""),
    (12, 1.0, "V", "minL"), (13, 0.0, "V", ""), (14, 0.5, "I", ""), (15, 2.0, "B", ""),
    (16, 10.0, "V", ""), (16, 1.0, "V", "minL"), (17, 0.1, "I", ""), (18, 1.0, "B", ""),
    (19, 0.0, "V", ""), (20, 0.5, "I", ""), (20, 1.0, "V", "minL"),
]


def raised_cosine_rows():
    rows = []
    for order, ratio, src, flag in RAISED_COSINE:
        refused = flag == "minL" or (order >= 14 and ratio != 0.0)
        rows.append((8, "lp", order, ratio, src, [flag] if flag else [], MISSES if refused else "shown"))
    return rows


def main():
    print("# type class order Rs/RL sources flags... | expected outcome")
    for t, cls, order, ratio, src, flags, box in designs():
        print("%d %s %d %g %s %s| %s" % (t, cls, order, ratio, src, "".join(f + " " for f in flags), box))
    print(RAISED_COSINE_NOTE)
    for t, cls, order, ratio, src, flags, box in raised_cosine_rows():
        print("%d %s %d %g %s %s| %s" % (t, cls, order, ratio, src, "".join(f + " " for f in flags), box))


if __name__ == "__main__":
    main()
