#!/usr/bin/python3
"""The three pole tables of the all-pole and delay prototypes: prototype/poletables.cpp.

Run with Debian's python3 (scipy, mpmath): /usr/bin/python3 gen_pole_tables.py
It writes prototype/poletables.cpp (double constants, so neither the build nor CI needs
Python) and prints how far each construction lies from the rows that are fixed by hand.

1. Equiripple group delay (ripple r = 0.5, 1, 2, 5, 10 %, orders 1 to 20). A row holds the
   factors of D(s) and the band edge F such that the group delay tau of 1/D satisfies
   tau(0) = 1/2; the n - 1 extremes on (0, F) alternate and touch (1 +- r/200)/2, the last
   one a maximum; tau(F) = 1/2. Unknowns: the factors (sigma, omega of each pair, the real
   pole), the n - 1 extreme positions and F (2n equations, 2n unknowns). Start: the delay
   fitted to 1/2 at n equally spaced crossing points, its extremes moved to the equal
   ripple by a homotopy; solved in double, then polished with mpmath.findroot at 30 digits.
   The rows fixed by hand are kept verbatim.
2. Transitional Gaussian to X dB (X = 3, 6, 9, 12, 15; orders 3 to 20):
   1/|H(jw)|^2 = P(w^2), P(x) = sum_{i<n} (a x)^i / i! + c x^n with a = ln 2, so that P
   follows the Gaussian exp(a x) in its first n terms; c makes P(x_X) = 10^(X/10) at the
   frequency x_X where the Gaussian reaches X dB, which spends the last term on a fall
   steeper than the Gaussian polynomial's beyond it. H is the left-half-plane factor,
   scaled in frequency to 20 log10 sqrt 2 dB at 1 rad/s. Rows fixed by hand are kept.
3. Matched (orders 7 to 19): H(s) = K N(s)/D(s), zeros on the imaginary axis, H(0) = 1,
   whose impulse response is the least-squares fit (integral square error through the
   residues) of the rectangular pulse of unit area and width 2 pi. Each order starts from
   the row two orders down with one more pole pair and one more zero. Rows 1-6 and 20 are
   kept verbatim.
"""
import math
import os
import sys

import mpmath as mp
import numpy as np
from scipy import optimize

here = os.path.dirname(os.path.abspath(__file__))
target = os.path.join(here, "..", "..", "prototype", "poletables.cpp")
RIPPLES = [0.5, 1.0, 2.0, 5.0, 10.0]

# ---------------------------------------------------------------- equiripple delay
GIVEN_DELAY = {
    (0.5, 2): ([(2.8976303432114, 1.7872492179173)], None, 1.08927393016568),
    (10.0, 2): ([(2.5159450186323, 1.9323045147566)], None, 2.207130008963118),
    (0.5, 3): ([(3.2873204588213, 3.8730789354207)], 4.0776346939264, 2.987224782829565),
    (1.0, 3): ([(3.1850436032445, 3.9671596399248)], 3.9387477415138, 3.345067306986514),
    (2.0, 3): ([(3.0557386377636, 4.0863365624339)], 3.7698100294763, 3.743597693908367),
    (5.0, 3): ([(2.8306838483174, 4.2967338910213)], 3.4945574100863, 4.340268693182128),
    (10.0, 3): ([(2.6073031554305, 4.5142824731673)], 3.2454602966681, 4.852539137699914),
    (1.0, 5): ([(3.4120647702599, 9.0116976106676), (4.4673955048285, 4.592429518535)],
               4.7883715822746, 8.346883299682135),
}


def tau(w, pairs, d, lib=np):
    t = 0
    for s, o in pairs:
        t = t + s / (s * s + (w - o) ** 2) + s / (s * s + (w + o) ** 2)
    if d is not None:
        t = t + d / (d * d + w * w)
    return t


def dtau(w, pairs, d):
    t = 0
    for s, o in pairs:
        t = t - 2 * s * (w - o) / (s * s + (w - o) ** 2) ** 2 - 2 * s * (w + o) / (s * s + (w + o) ** 2) ** 2
    if d is not None:
        t = t - 2 * d * w / (d * d + w * w) ** 2
    return t


def unpack(x, n):
    m = n // 2
    pairs = [(x[2 * k], x[2 * k + 1]) for k in range(m)]
    d = x[2 * m] if n % 2 else None
    return pairs, d


def crossing_fit(n, P, start):
    """Factors whose delay is 1/2 at 0, P, 2P, ..., (n-1)P: the maximally flat start, the
    crossing points spread out step by step."""
    x = np.array(start, dtype=float)
    for lam in np.linspace(0.0, 1.0, 41)[1:]:
        pts = np.arange(n) * P * lam
        f = lambda v: [tau(w, *unpack(v, n)) - 0.5 for w in pts]
        x = optimize.fsolve(f, x, xtol=1e-13)
    return x


def start_factors(n):
    """Bessel-like poles with delay 1/2 at DC: the besselap 'delay' poles times 2."""
    from scipy import signal
    p = signal.besselap(n, norm="delay")[1] * 2.0
    pairs = sorted([(-z.real, z.imag) for z in p if z.imag > 1e-12], key=lambda e: e[1])
    real = [-z.real for z in p if abs(z.imag) <= 1e-12]
    x = []
    for s, o in pairs:
        x += [s, o]
    if n % 2:
        x.append(real[0])
    return np.array(x)


def extremes_of(n, x, F):
    pairs, d = unpack(x, n)
    grid = np.linspace(1e-6, F, 4000 * n)
    g = np.array([dtau(w, pairs, d) for w in grid])
    found = []
    for i in range(len(grid) - 1):
        if g[i] == 0 or g[i] * g[i + 1] < 0:
            found.append(optimize.brentq(lambda w: dtau(w, pairs, d), grid[i], grid[i + 1], xtol=1e-15))
    return found


def full_equations(v, n, targets, lib):
    m = 2 * n - 1 - n  # n - 1 extremes
    x = v[:n]
    ext = v[n:2 * n - 1]
    F = v[2 * n - 1]
    pairs, d = unpack(x, n)
    eq = [tau(0 * F, pairs, d) - lib(0.5), tau(F, pairs, d) - lib(0.5)]
    for e, t in zip(ext, targets):
        eq.append(tau(e, pairs, d) - t)
        eq.append(dtau(e, pairs, d))
    return eq


def equiripple_start(n, r, x0, P):
    """The crossing fit of period P, its extremes moved to the ripple r by a homotopy."""
    x = crossing_fit(n, P, x0)
    F = (n - 1) * P
    ext = extremes_of(n, x, F)
    if len(ext) != n - 1:
        raise RuntimeError("order %d ripple %s: %d extremes at the start" % (n, r, len(ext)))
    pairs, d = unpack(x, n)
    actual = [tau(e, pairs, d) for e in ext]
    signs = [1 if a > 0.5 else -1 for a in actual]
    if signs[-1] != 1:
        raise RuntimeError("order %d ripple %s: last extreme is not a maximum" % (n, r))
    want = [0.5 * (1 + s * r / 200.0) for s in signs]
    v = np.concatenate([x, ext, [F]])
    return homotopy(n, r, v, actual, want), signs


def homotopy(n, r, v, actual, want):
    lam, step = 0.0, 0.05
    while lam < 1.0:
        trial = min(1.0, lam + step)
        tg = [(1 - trial) * a + trial * w for a, w in zip(actual, want)]
        u = optimize.fsolve(lambda q: full_equations(q, n, tg, float), v, xtol=1e-14)
        if max(abs(e) for e in full_equations(u, n, tg, float)) < 1e-11 and np.all(np.diff(u[n:]) > 0):
            v, lam, step = u, trial, min(0.2, step * 1.5)
        else:
            step *= 0.5
            if step < 1e-4:
                raise RuntimeError("order %d ripple %s: the homotopy stalls at %g" % (n, r, lam))
    return v


def from_neighbour(n, r, v, r_from):
    """The row at ripple r continued from the solved row at ripple r_from."""
    signs = [(-1) ** (n - 2 - i) for i in range(n - 1)]  # the last one a maximum
    actual = [0.5 * (1 + s * r_from / 200.0) for s in signs]
    want = [0.5 * (1 + s * r / 200.0) for s in signs]
    return homotopy(n, r, np.array([float(t) for t in v]), actual, want), signs


def polish(n, r, v, signs):
    mp.mp.dps = 30
    wantm = [mp.mpf(1) / 2 * (1 + s * mp.mpf(r) / 200) for s in signs]
    f = lambda *u: full_equations(list(u), n, wantm, mp.mpf)

    def jacobian(*u):
        # Forward differences at 1e-20 with 40 working digits: exact to the 30 kept.
        with mp.workdps(40):
            base = f(*u)
            h = mp.mpf(10) ** -20
            cols = []
            for i in range(len(u)):
                w = list(u)
                w[i] += h
                cols.append([(a - b) / h for a, b in zip(f(*w), base)])
            return mp.matrix([[cols[j][i] for j in range(len(u))] for i in range(len(u))])

    sol = mp.findroot(f, [mp.mpf(float(t)) for t in v], J=jacobian, tol=mp.mpf(10) ** -50, maxsteps=12,
                      verify=False)
    res = max(abs(e) for e in f(*[sol[i] for i in range(2 * n)]))
    if res > mp.mpf(10) ** -24:
        raise RuntimeError("order %d ripple %s: residual %s after the polish" % (n, r, mp.nstr(res, 3)))
    sol = [sol[i] for i in range(2 * n)]
    return sol


def check_row(n, r, pairs, d, F):
    """Largest deviation of a row from the defining properties, relative to the ripple."""
    mp.mp.dps = 30
    pairs = [(mp.mpf(s), mp.mpf(o)) for s, o in pairs]
    d = None if d is None else mp.mpf(d)
    F = mp.mpf(F)
    half = mp.mpf(1) / 2
    dev = max(abs(tau(mp.mpf(0), pairs, d) - half), abs(tau(F, pairs, d) - half))
    amp = half * mp.mpf(r) / 200
    grid = [F * k / (400 * n) for k in range(1, 400 * n + 1)]
    g = [dtau(w, pairs, d) for w in grid]
    ext = []
    for i in range(len(grid) - 1):
        if g[i] * g[i + 1] < 0:
            ext.append(mp.findroot(lambda w: dtau(w, pairs, d), (grid[i], grid[i + 1]), solver="anderson"))
    worst = dev / amp
    for e in ext:
        worst = max(worst, abs(abs(tau(e, pairs, d) - half) - amp) / amp)
    return worst, len(ext)


def delay_tables():
    rows = {}
    full = {}
    for r in RIPPLES:
        rows[(r, 1)] = ([], mp.mpf(2), mp.mpf(0))
    for r in RIPPLES:
        prevP = None
        for n in range(2, 21):
            if (r, n) in GIVEN_DELAY and n == 2:
                prevP = GIVEN_DELAY[(r, n)][2]
            if n == 2:
                P = prevP if prevP else {1.0: 1.4, 2.0: 1.7, 5.0: 2.0}.get(r, 1.5)
            else:
                P = prevP * (1.0 + 0.25 / n)
            if r == RIPPLES[0]:
                v, signs = equiripple_start(n, r, start_factors(n), P)
            else:
                previous = RIPPLES[RIPPLES.index(r) - 1]
                v, signs = from_neighbour(n, r, full[(previous, n)], previous)
            sol = polish(n, r, v, signs)
            full[(r, n)] = sol
            pairs, d = unpack(sol[:n], n)
            F = sol[2 * n - 1]
            prevP = float(F) / (n - 1)
            computed = (pairs, d, F)
            if (r, n) in GIVEN_DELAY:
                gp, gd, gF = GIVEN_DELAY[(r, n)]
                dist = max([abs(float(F) / gF - 1)] +
                           [min(abs(complex(float(s), float(o)) - complex(*q)) / abs(complex(*q))
                                for s, o in pairs) for q in gp] +
                           ([abs(float(d) / gd - 1)] if gd else []))
                worst, k = check_row(n, r, gp, gd, gF)
                print("delay %4s%% n=%2d: given row vs solved %.2e relative; given row meets the "
                      "properties to %.2e of its ripple (%d extremes)" % (r, n, dist, worst, k))
                rows[(r, n)] = ([(mp.mpf(s), mp.mpf(o)) for s, o in gp], None if gd is None else mp.mpf(gd),
                                mp.mpf(gF))
            else:
                rows[(r, n)] = computed
            worst, k = check_row(n, r, rows[(r, n)][0], rows[(r, n)][1], rows[(r, n)][2])
            if k != n - 1 or worst > 2e-5:
                raise RuntimeError("order %d ripple %s: row fails its check (%g, %d)" % (n, r, worst, k))
            sys.stdout.flush()
        print("delay %4s%%: F(20) = %.4f, sigma %.3f..%.3f" %
              (r, float(rows[(r, 20)][2]), min(float(s) for s, o in rows[(r, 20)][0]),
               max(float(s) for s, o in rows[(r, 20)][0])))
    return rows


# ---------------------------------------------------------------- transitional Gaussian
GIVEN_GAUSS = {
    (3, 3): [-1.1214863885, (-1.01488956698, 1.10384570547)],
    (3, 4): [(-0.802721793522, 0.395556209455), (-0.48353906196, 1.19277349005)],
    (3, 5): [-0.713009476263, (-0.627817153919, 0.638170593043), (-0.301046692578, 1.17937611474)],
    (6, 3): [-1.09074484954, (-1.04292489274, 1.16605503279)],
    (9, 3): [-1.30064231033, (-1.28787519567, 1.07621962251)],
    (12, 3): [-1.44252316066, (-1.36114652294, 0.982397033091)],
    (15, 3): [-1.37205472755, (-1.37205472755, 0.952800270433)],
    (15, 4): [(-1.31791569079, 0.526513972242), (-1.39463415773, 1.50803084738)],
}


def atten_db(poles, w):
    s = mp.mpc(0, w)
    h = mp.mpf(1)
    for p in poles:
        h *= p / (s - p)
    return -20 * mp.log10(abs(h))


def expand(entries):
    poles = []
    for e in entries:
        if isinstance(e, tuple):
            poles += [mp.mpc(e[0], e[1]), mp.mpc(e[0], -e[1])]
        else:
            poles.append(mp.mpf(e))
    return poles


def transitional_row(X, n):
    mp.mp.dps = 40
    a = mp.log(2)
    xX = mp.mpf(X) * mp.log(10) / (10 * a)
    coef = [a ** i / mp.factorial(i) for i in range(n)]
    c = (mp.power(10, mp.mpf(X) / 10) - sum(k * xX ** i for i, k in enumerate(coef))) / xX ** n
    coef.append(c)
    roots = mp.polyroots(list(reversed(coef)), maxsteps=500, extraprec=500)
    poles = []
    for x in roots:
        s = mp.sqrt(-x)
        poles.append(s if mp.re(s) < 0 else -s)
    # Scale to 20 log10 sqrt 2 dB at 1 rad/s: P(w^2) = 2 at the old half-power frequency.
    P = lambda x: sum(k * x ** i for i, k in enumerate(coef))
    x3 = mp.findroot(lambda x: P(x) - 2, 1)
    w3 = mp.sqrt(x3)
    poles = [p / w3 for p in poles]
    real = [p for p in poles if abs(mp.im(p)) < mp.mpf(10) ** -25]
    cplx = sorted([p for p in poles if mp.im(p) > mp.mpf(10) ** -25], key=lambda p: mp.im(p))
    return [mp.re(p) for p in real] + [(mp.re(p), mp.im(p)) for p in cplx]


def gauss_tables():
    rows = {}
    for X in (3, 6, 9, 12, 15):
        for n in range(3, 21):
            row = transitional_row(X, n)
            if (X, n) in GIVEN_GAUSS:
                given = GIVEN_GAUSS[(X, n)]
                mine = expand(row)
                theirs = expand(given)
                print("gauss %2d dB n=%d: atten at 0.5/1/2/3 rad/s given %s, this construction %s" % (
                    X, n, "/".join("%.3f" % atten_db(theirs, w) for w in (0.5, 1, 2, 3)),
                    "/".join("%.3f" % atten_db(mine, w) for w in (0.5, 1, 2, 3))))
                row = given
            rows[(X, n)] = row
    return rows


# ---------------------------------------------------------------- matched
GIVEN_MATCHED = {
    1: ([-0.22081028331220634], []),
    2: ([(-0.3588620813382975, 0.2909140081819827)], []),
    3: ([-0.351656173527955, (-0.21147839283087427, 0.7384066894567296)], [0.9772656162592275]),
    4: ([(-0.3436404802927073, 1.015936825561534), (-0.6358182474459486, 0.2586679956327131)],
        [1.0122879454075047]),
    5: ([-0.41968337766294034, (-0.2988417708351761, 0.7722336691885731),
         (-0.17871164243068913, 1.689774398323015)], [0.9837768274757313, 1.992449949785325]),
    6: ([(-0.7309389717642741, 0.3014743460252099), (-0.5530633134946796, 1.1048494108200808),
         (-0.31347027569255403, 1.902301275015418)], [1.0177891597024298, 2.007777912531835]),
    20: ([(-1.1150921943221015, 2.021225654841156), (-1.1902474415071544, 1.1713268885353507),
          (-0.9335195458807105, 2.851504005608907), (-1.2605109098807468, 0.3866352491556263),
          (-0.7977020255534593, 3.7963199775422503), (-0.7025067117386499, 4.726971464993563),
          (-0.5107481786128757, 5.660715829260242), (-0.35824158781982446, 6.680354652123221),
          (-0.26823394406500883, 7.711292554869301), (-0.18634429581429743, 8.695892090257864)],
         [1.0030928600511255, 2.00891188880184, 3.0115158609897548, 4.012998611017706, 5.023122573395902,
          6.023024732997024, 7.009335817167866, 8.004549915057636, 9.013588946823916]),
}


def ise(poles, zeros):
    """Integral square error between the impulse response of K N/D (H(0) = 1) and the pulse."""
    p = np.array(poles, dtype=complex)
    z = np.concatenate([1j * np.array(zeros), -1j * np.array(zeros)]) if len(zeros) else np.array([])
    K = np.prod(-p) / (np.prod(-z) if len(z) else 1.0)
    res = []
    for i, pi in enumerate(p):
        num = K * (np.prod(pi - z) if len(z) else 1.0)
        den = np.prod([pi - pj for j, pj in enumerate(p) if j != i])
        res.append(num / den)
    res = np.array(res)
    hh = np.sum(res[:, None] * res[None, :] / -(p[:, None] + p[None, :]))
    T = 2 * math.pi
    hp = np.sum(res * (np.exp(p * T) - 1) / p) / T
    return (hh - 2 * hp + 1 / T).real


def matched_vec(row, n):
    poles, zeros = row
    v = []
    for e in poles:
        v += [e[0], e[1]] if isinstance(e, tuple) else [e]
    return np.array(v + list(zeros))


def matched_row_of(v, n):
    poles = []
    i = 0
    if n % 2:
        poles.append(-abs(v[0]))
        i = 1
    for _ in range(n // 2):
        poles.append((-abs(v[i]), abs(v[i + 1])))
        i += 2
    return poles, sorted(abs(x) for x in v[i:])


def matched_ise(v, n):
    poles, zeros = matched_row_of(v, n)
    return ise(expand_np(poles), zeros)


def expand_np(entries):
    out = []
    for e in entries:
        if isinstance(e, tuple):
            out += [complex(e[0], e[1]), complex(e[0], -e[1])]
        else:
            out.append(complex(e))
    return out


def matched_tables():
    rows = {k: v for k, v in GIVEN_MATCHED.items()}
    for n in (1, 2, 3, 5):
        v0 = matched_vec(GIVEN_MATCHED[n], n)
        sol = optimize.minimize(matched_ise, v0, args=(n,), method="Nelder-Mead",
                                options={"xatol": 1e-12, "fatol": 1e-15, "maxiter": 40000, "maxfev": 80000})
        moved = np.max(np.abs(sol.x - v0) / np.abs(v0))
        print("matched n=%d: least-squares optimum moves the given row by %.2e relative (ISE %.4e -> %.4e)" % (
            n, moved, matched_ise(v0, n), sol.fun))
    for n in range(7, 20):
        poles, zeros = rows[n - 2]
        last = poles[-1]
        extra = (last[0] * 0.75, last[1] + 0.95)
        start = (list(poles) + [extra], list(zeros) + [len(zeros) + 1.0])
        v0 = matched_vec(start, n)
        best = optimize.minimize(matched_ise, v0, args=(n,), method="BFGS", options={"maxiter": 20000, "gtol": 1e-11})
        rows[n] = matched_row_of(best.x, n)
        print("matched n=%d: ISE %.4e, zeros %s" % (n, best.fun, " ".join("%.4f" % z for z in rows[n][1])))
    return rows


# ---------------------------------------------------------------- output
def d17(x):
    return repr(float(x))


def cached(name, make):
    """Each table once per run of the script; `--only NAME` computes one table into /tmp."""
    import pickle
    path = "/tmp/poletables_%s.pickle" % name
    if "--only" in sys.argv and sys.argv[sys.argv.index("--only") + 1] != name:
        return None
    if "--reuse" in sys.argv and os.path.exists(path):
        return pickle.load(open(path, "rb"))
    value = make()
    pickle.dump(value, open(path, "wb"))
    return value


def main():
    gauss = cached("gauss", gauss_tables)
    matched = cached("matched", matched_tables)
    delay = cached("delay", delay_tables)
    if gauss is None or matched is None or delay is None:
        return
    out = []
    out.append("// The pole tables of the all-pole and delay prototypes. Written by")
    out.append("// tests/prototype/gen_pole_tables.py, which says how each row is made; do not edit.")
    out.append('#include "prototype/poletables.h"')
    out.append("")
    out.append("const EquirippleDelayRow equirippleDelayRows[5][20] = {")
    for r in RIPPLES:
        out.append("  {  // %s %%" % r)
        for n in range(1, 21):
            pairs, d, F = delay[(r, n)]
            ents = ["{%s, %s}" % (d17(s), d17(o)) for s, o in pairs]
            if d is not None:
                ents.append("{%s, 0.0}" % d17(d))
            out.append("    {%s, {%s}}," % (d17(F), ", ".join(ents)))
        out.append("  },")
    out.append("};")
    out.append("")
    out.append("const TransitionalGaussianRow transitionalGaussianRows[5][18] = {")
    for X in (3, 6, 9, 12, 15):
        out.append("  {  // %d dB" % X)
        for n in range(3, 21):
            ents = []
            for e in gauss[(X, n)]:
                ents.append("{%s, %s}" % ((d17(e[0]), d17(e[1])) if isinstance(e, tuple) else (d17(e), "0.0")))
            out.append("    {{%s}}," % ", ".join(ents))
        out.append("  },")
    out.append("};")
    out.append("")
    out.append("const MatchedRow matchedRows[20] = {")
    for n in range(1, 21):
        poles, zeros = matched[n]
        ents = []
        for e in poles:
            ents.append("{%s, %s}" % ((d17(e[0]), d17(e[1])) if isinstance(e, tuple) else (d17(e), "0.0")))
        zs = ", ".join(d17(z) for z in zeros)
        out.append("    {{%s}, {%s}}," % (", ".join(ents), zs))
    out.append("};")
    with open(target, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
