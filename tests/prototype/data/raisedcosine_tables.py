#!/usr/bin/python3
"""The raised-cosine and root-raised-cosine prototype tables: prototype/raisedcosinetables.cpp
and the report raisedcosine_tables.txt beside this script.

Run with Debian's python3 (numpy, scipy, mpmath), from anywhere:
    nice /usr/bin/python3 tests/prototype/data/raisedcosine_tables.py [processes] [--refine]
It is deterministic (fixed starts, fixed iteration limits, one BLAS thread): a second run
writes the same bytes. The exit status is 1 when an entry misses one of its figures; the
report names the entry and the figure. The whole run takes about 25 minutes on three
processes; --refine redoes only the entries of REFINE (steps 1 to 4 for each of them, the
entries below them read from the stored C++ file, which the chain wrote), about 5 minutes,
and writes the same bytes as the whole run.

Normalisation: Nyquist frequency 1 rad/s, symbol period pi s. R(w) is the raised-cosine
spectrum of roll-off a; the raised-cosine table fits M(w) = |D(0)/D(jw)| to R, the root
table to sqrt(R).

Each entry (table, roll-off, order n) is made in three steps; the kept rows (the telling
rows at 15 %, orders 1 to 3 of both tables, every order-1 pole but the root table's 30 %
one, and the raised-cosine row at 50 %, order 12) are stored as given.

1. Poles. Minimax fit of M to the target over 0..2 rad/s (2001 points): least squares of
   e (|e|/s)^((p-2)/2) for p = 2, 8, 24 in turn (s the largest error of the stage before,
   analytic Jacobian, at most 80 evaluations a stage), which tends to the minimax fit as p
   grows, with penalties that hold the shape limits: M at most 0.2 % above M(0); droop over
   0..1-a at most 0.35 dB raised cosine, 0.39 dB root (orders 2 and more); and from order 8
   one-sided limits just inside the windows the tables are checked against (M(1), the 1/2 or
   1/sqrt 2 crossing, the ideal -3 dB or -6 dB point +-0.010 rad/s). Parameters: log(-Re p)
   and log(Im p), so every pole stays in the left half-plane. Starts: order n - 1 with one
   more real pole, order n - 1 with its first real pole split into a pair, and the
   Butterworth poles of order n (cut-off 1); the best fit is kept. At most 8 real poles and
   at most 12 stored values. The root table's 30 % order-1 pole, which is not given, is the
   cubic through the given order-1 poles at 20, 25, 35 and 40 %.
2. Zeros. d = 0 (n = 1), n (n = 2..10), 10 (n > 10) all-pass zeros, stored as d/2 pairs
   or (d-1)/2 pairs and one real zero: least squares of tau(w) - tau_bar over 0..1 rad/s
   (201 points, tau_bar free), tau the group delay of the poles and the all-pass factors
   (s - z)/(s + conj z). Parameters log Re z, log Im z (zeros in the right half-plane).
   Starts: the zeros of order n - 1 (a real zero added, or the real zero split into a pair,
   when d grows), and pairs spread over 0.15..1.3 rad/s with Re z = 0.35.
3. Polish (orders 8 to 20). The zeros (poles fixed) move to make the finished prototype a
   Nyquist pulse: least squares of h(t_p + k pi)/h(t_p), k = +-1..+-12, with h the impulse
   response from the partial-fraction residues and t_p its peak; for the root table h is
   the response of two copies in cascade (double poles). A penalty keeps the delay
   variation over 0..1 rad/s below 12.5 % (13.5 % root). Starts: the zeros of step 2, then,
   when the figure is still missed, the zeros of order n - 1.

4. A second search (the entries of REFINE, which steps 1 to 3 leave short of a figure).
   The poles: the true minimax fit, min t with |M - target| <= t on the grid, every shape
   limit a constraint just inside its checked window (SLSQP), the poles kept SEPARATION
   apart in their logarithms; starts: the chain's poles, order n - 1 with one more real
   pole or its first real pole split, order n + 1 (already refined: the entries go from the
   highest order down) with a real pole dropped. For the three best pole sets: zeros by
   step 2 from the chain's, the grown and the order n + 1 zeros, then step 3 with the exact
   cascade measure below, a delay limit of 13.3 % (14.2 % root) and 120 evaluations. The
   new entry replaces the chain's only if it misses fewer figures; an entry whose largest
   partial-fraction residue passes RESIDUE_LIMIT counts as failing. The chain itself goes on
   from the chain's entries, so the entries above a refined one do not change.

The figures here are taken in double precision. The chain's step 3 takes the cascade figure
from the double-pole residues, which cancel beyond double precision where two poles nearly
coincide; the report and step 4 take it from a state-space chain of first-order sections
(SpaceResponse), which agrees with the mpmath figures of raisedcosine_check.py to about 12
digits. The tests hold the tables to that script's figures.

Every value is rounded to 12 significant digits; the checks run on the rounded values.
"""
import os
import sys

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("OMP_NUM_THREADS", "1")

import math
import multiprocessing
import re
import warnings

import numpy as np
from scipy.linalg import expm
from scipy.optimize import least_squares, minimize

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
CPP = os.path.join(ROOT, "prototype", "raisedcosinetables.cpp")
REPORT = os.path.join(HERE, "raisedcosine_tables.txt")

ALPHAS = [0.15, 0.20, 0.25, 0.30, 0.35, 0.40, 0.45, 0.50, 0.75, 1.00]
ORDERS = range(1, 21)
W = np.linspace(0.0, 2.0, 2001)
WD = np.linspace(0.0, 1.0, 201)
ISI_SPAN = 12
VERBOSE = bool(os.environ.get("RC_VERBOSE"))
LOG_LO, LOG_HI = -5.0, 2.5  # bounds of the logarithmic parameters: parts from 0.0067 to 12

# Given values: poles and zeros as (re, im), im > 0 for a pair.
GIVEN = {
    (1, 0.15, 1): ([(-1.07618324066, 0.0)], []),
    (1, 0.15, 2): ([(-0.792841235896, 0.428307184896)], [(0.950121654501, 2.20068376068)]),
    (1, 0.15, 3): ([(-0.560491659049, 0.673625991737), (-1.4529370295, 0.0)],
                   [(0.649710131867, 1.84457036334), (1.72980935788, 0.0)]),
    (0, 0.15, 1): ([(-0.50206677452, 0.0)], []),
    (0, 0.15, 2): ([(-0.582726472054, 0.541779665239)], [(0.875797262523, 2.05081354859)]),
    (0, 0.15, 3): ([(-0.532059746405, 0.678816542069), (-1.21671553203, 0.0)],
                   [(0.62130745553, 1.75537194447), (1.65161817236, 0.0)]),
    (0, 0.50, 12): ([(-0.199564182667, 1.18390007886), (-0.689245182038, 0.69791709419),
                     (-0.40726782161, 0.722807731499), (-0.921072791865, 0.874720378898),
                     (-0.449200968569, 1.0040139739), (-0.576827823313, 0.0),
                     (-0.946418666387, 0.0)],
                    [(0.216419310114, 1.3265187386), (0.317933850865, 0.888962850194),
                     (0.629408477138, 0.218111710723), (0.455159979901, 0.413162149834),
                     (0.598528912583, 0.292008969162)]),
}
ORDER1 = {
    1: {0.15: -1.07618324066, 0.20: -1.06697591981, 0.25: -1.05891492668, 0.35: -1.04580771564,
        0.40: -1.04058541024, 0.45: -1.0361526608, 0.50: -1.03244790425, 0.75: -1.02316356305,
        1.00: -1.01094890511},
    0: {0.15: -0.50206677452, 0.20: -0.449622688439, 0.25: -0.50886333443, 0.30: -0.438230166715,
        0.35: -0.51134879849, 0.40: -0.512570964786, 0.45: -0.514010359562, 0.50: -0.513712737217,
        0.75: -0.526691289865, 1.00: -0.553293662922},
}
# The entries the chain leaves short of a figure; step 4 searches them again.
REFINE = [(0, 0.15, n) for n in (8, 9, 10, 11)] + [(0, 0.20, 8)] + \
    [(1, 0.15, n) for n in range(10, 19)] + [(1, 0.30, 16), (1, 0.30, 17)]
# Step 4: the least distance of two poles' logarithms, and the largest residue of an entry.
SEPARATION = 0.05
RESIDUE_LIMIT = 1e6
# Largest |M - target| at order 20, by roll-off.
ORDER20_MAX = {
    0: [0.038, 0.024, 0.019, 0.019, 0.008, 0.010, 0.009, 0.007, 0.006, 0.0007],
    1: [0.073, 0.060, 0.052, 0.037, 0.034, 0.027, 0.023, 0.023, 0.009, 0.011],
}


def r12(x):
    return float("%.12g" % x)


def spectrum(a, w):
    x = np.clip((w - 1.0 + a) * np.pi / (2.0 * a), 0.0, np.pi)
    return 0.5 * (1.0 + np.cos(x))


def target(root, a, w):
    r = spectrum(a, w)
    return np.sqrt(r) if root else r


def complete(values):
    out = []
    for re, im in values:
        out.append(complex(re, im))
        if im != 0.0:
            out.append(complex(re, -im))
    return np.array(out)


def magnitude(poles, w):
    """|D(0)/D(jw)| of the completed poles."""
    s = 1j * w[:, None]
    return np.exp(np.sum(np.log(np.abs(poles)) - np.log(np.abs(s - poles[None, :])), axis=1))


def delay_of(poles, zeros, w):
    """Group delay of the pole part and the all-pass factors of the completed zeros."""
    t = np.zeros_like(w)
    for p in poles:
        t += -p.real / (p.real ** 2 + (w - p.imag) ** 2)
    for z in zeros:
        t += 2.0 * z.real / (z.real ** 2 + (w - z.imag) ** 2)
    return t


# ---- step 1: poles -------------------------------------------------------------------

def unpack_poles(x, nreal, npair):
    real = -np.exp(x[:nreal])
    pre = -np.exp(x[nreal:nreal + npair])
    pim = np.exp(x[nreal + npair:])
    return real, pre, pim


def pole_values(x, nreal, npair):
    real, pre, pim = unpack_poles(x, nreal, npair)
    return [(float(v), 0.0) for v in real] + [(float(a), float(b)) for a, b in zip(pre, pim)]


def pack_poles(values):
    real = [v for v in values if v[1] == 0.0]
    pairs = [v for v in values if v[1] != 0.0]
    x = [math.log(-v[0]) for v in real] + [math.log(-v[0]) for v in pairs] + [math.log(v[1]) for v in pairs]
    return np.array(x), len(real), len(pairs)


class PoleFit:
    def __init__(self, root, a, n):
        self.root, self.a, self.n = root, a, n
        self.t = target(root, a, W)
        self.flat = W <= 1.0 - a
        self.droop = 10.0 ** (-(0.39 if root else 0.35) / 20.0)
        edge = (1.0 + a / 3.0) if root else (1.0 - 0.272 * a)
        self.wc = np.array([1.0, edge])
        self.tc = target(root, a, self.wc)
        # One-sided limits (w, level, +1: M(w) >= level, -1: M(w) <= level), inside the
        # windows the finished tables are checked against, from order 8.
        half = 1.0 / math.sqrt(2.0) if root else 0.5
        low = 0.5 if root else 1.0 / math.sqrt(2.0)
        m1 = (0.690, 0.716) if root else (0.470, 0.506)
        cross = (0.990, 1.0035) if root else (0.9955, 1.003)
        limits = [(1.0, m1[0], 1), (1.0, m1[1], -1), (cross[0], half, 1), (cross[1], half, -1),
                  (edge - 0.010, low, 1), (edge + 0.010, low, -1)]
        if n < 8:
            limits = []
        self.lw = np.array([v[0] for v in limits])
        self.ll = np.array([v[1] for v in limits])
        self.ls = np.array([v[2] for v in limits], dtype=float)

    def errors(self, values):
        p = complete(values)
        return magnitude(p, W) - self.t

    def _parts(self, x, nreal, npair, w):
        """M on w and d log M / dx (one column per parameter)."""
        sig = np.exp(x[:nreal])
        ps = np.exp(x[nreal:nreal + npair])
        pb = np.exp(x[nreal + npair:])
        w2 = (w * w)[:, None]
        dr = sig[None, :] ** 2 + w2
        logm = np.sum(np.log(sig)[None, :] - 0.5 * np.log(dr), axis=1)
        jr = w2 / dr
        s2, b2 = ps ** 2, pb ** 2
        am = s2[None, :] + (w[:, None] - pb[None, :]) ** 2
        ap = s2[None, :] + (w[:, None] + pb[None, :]) ** 2
        logm += np.sum(np.log(s2 + b2)[None, :] - 0.5 * np.log(am) - 0.5 * np.log(ap), axis=1)
        ja = 2.0 * s2 / (s2 + b2) - s2[None, :] / am - s2[None, :] / ap
        jb = (2.0 * b2 / (s2 + b2) + pb[None, :] * (w[:, None] - pb[None, :]) / am
              - pb[None, :] * (w[:, None] + pb[None, :]) / ap)
        m = np.exp(logm)
        return m, np.hstack([jr, ja, jb]) * m[:, None]

    def _pieces(self, x, nreal, npair, p, s):
        m, jm = self._parts(x, nreal, npair, W)
        mc, jc = self._parts(x, nreal, npair, self.wc)
        q = (p - 2.0) / 2.0
        k = 40.0
        ko = 1000.0
        kl = 300.0
        e = m - self.t
        ec = mc - self.tc
        res = [e * (np.abs(e) / s) ** q, ko * np.maximum(0.0, m - 1.002)]
        jac = [((q + 1.0) * (np.abs(e) / s) ** q)[:, None] * jm, ko * (m > 1.002)[:, None] * jm]
        if len(self.lw):
            ml, jl = self._parts(x, nreal, npair, self.lw)
            gap = self.ls * (self.ll - ml)
            res.append(kl * np.maximum(0.0, gap))
            jac.append(-kl * ((gap > 0.0) * self.ls)[:, None] * jl)
        if self.n >= 2:
            mf = m[self.flat]
            res.append(k * np.maximum(0.0, self.droop - mf))
            jac.append(-k * (mf < self.droop)[:, None] * jm[self.flat])
        res.append(3.0 * ec * (np.abs(ec) / s) ** q)
        jac.append((3.0 * (q + 1.0) * (np.abs(ec) / s) ** q)[:, None] * jc)
        return np.concatenate(res), np.vstack(jac)

    def residuals(self, x, nreal, npair, p, s):
        return self._pieces(x, nreal, npair, p, s)[0]

    def jacobian(self, x, nreal, npair, p, s):
        return self._pieces(x, nreal, npair, p, s)[1]

    def score(self, values):
        p = complete(values)
        m = magnitude(p, W)
        e = np.max(np.abs(m - self.t))
        pen = max(0.0, np.max(m) - 1.0022) * 100.0
        if len(self.lw):
            ml = magnitude(p, self.lw)
            pen += float(np.sum(np.maximum(0.0, self.ls * (self.ll - ml)))) * 100.0
        if self.n >= 2:
            pen += max(0.0, self.droop - np.min(m[self.flat])) * 100.0
        return e + pen

    def minimax(self, values, iterations=300):
        """The minimax fit itself: the smallest t with |M - T| <= t on the grid, subject to the
        shape limits as constraints (SLSQP), held just inside the checked windows."""
        x0, nreal, npair = pack_poles(values)
        root, a = self.root, self.a
        half = 1.0 / math.sqrt(2.0) if root else 0.5
        low = 0.5 if root else 1.0 / math.sqrt(2.0)
        edge = (1.0 + a / 3.0) if root else (1.0 - 0.272 * a)
        m1 = (-3.255, -2.875) if root else (-6.635, -5.875)
        cross = (0.9885, 1.0045) if root else (0.9943, 1.0037)
        limits = [(1.0, 10.0 ** (m1[0] / 20.0), 1), (1.0, 10.0 ** (m1[1] / 20.0), -1), (cross[0], half, 1),
                  (cross[1], half, -1), (edge - 0.0115, low, 1), (edge + 0.0115, low, -1)]
        lw = np.array([v[0] for v in limits])
        ll = np.array([v[1] for v in limits])
        ls = np.array([v[2] for v in limits], dtype=float)
        droop = 10.0 ** (-(0.408 if root else 0.368) / 20.0)
        flat = self.flat
        nx = len(x0)
        ones = np.ones((len(W), 1))

        def shape(z):
            m, _ = self._parts(z[:-1], nreal, npair, W)
            ml, _ = self._parts(z[:-1], nreal, npair, lw)
            e = m - self.t
            return np.concatenate([z[-1] - e, z[-1] + e, 1.00218 - m, m[flat] - droop, ls * (ml - ll)])

        def shape_jacobian(z):
            m, jm = self._parts(z[:-1], nreal, npair, W)
            ml, jl = self._parts(z[:-1], nreal, npair, lw)
            return np.vstack([np.hstack([-jm, ones]), np.hstack([jm, ones]), np.hstack([-jm, 0.0 * ones]),
                              np.hstack([jm[flat], np.zeros((int(flat.sum()), 1))]),
                              np.hstack([ls[:, None] * jl, np.zeros((len(lw), 1))])])

        # Poles kept apart by SEPARATION in the logarithms: left free, the fit gathers real
        # poles into clusters 1e-6 wide (a multiple pole in effect), whose partial fractions
        # no time response can sum in extended precision.
        order = np.argsort(x0[:nreal])
        pairs = [(i, j) for i in range(npair) for j in range(i + 1, npair)]

        def apart(z):
            out = [z[order[k + 1]] - z[order[k]] - SEPARATION for k in range(nreal - 1)]
            for i, j in pairs:
                dr = z[nreal + i] - z[nreal + j]
                di = z[nreal + npair + i] - z[nreal + npair + j]
                out.append(dr * dr + di * di - SEPARATION ** 2)
            return np.array(out)

        def apart_jacobian(z):
            rows = []
            for k in range(nreal - 1):
                row = np.zeros(nx + 1)
                row[order[k + 1]] = 1.0
                row[order[k]] = -1.0
                rows.append(row)
            for i, j in pairs:
                row = np.zeros(nx + 1)
                dr = z[nreal + i] - z[nreal + j]
                di = z[nreal + npair + i] - z[nreal + npair + j]
                row[nreal + i], row[nreal + j] = 2.0 * dr, -2.0 * dr
                row[nreal + npair + i], row[nreal + npair + j] = 2.0 * di, -2.0 * di
                rows.append(row)
            return np.array(rows).reshape(len(rows), nx + 1)

        z0 = np.concatenate([np.clip(x0, LOG_LO, LOG_HI), [1.05 * float(np.max(np.abs(self.errors(values))))]])
        # A start whose poles already sit closer: spread them first.
        for k in range(nreal - 1):
            z0[order[k + 1]] = max(z0[order[k + 1]], z0[order[k]] + SEPARATION)
        constraints = [{"type": "ineq", "fun": shape, "jac": shape_jacobian}]
        if nreal > 1 or pairs:
            constraints.append({"type": "ineq", "fun": apart, "jac": apart_jacobian})
        goal = np.zeros(nx + 1)
        goal[-1] = 1.0
        # Up to three rounds, each from where the last stopped, while SLSQP reports no success.
        for _ in range(3):
            r = minimize(lambda z: z[-1], z0, jac=lambda z: goal, method="SLSQP",
                         constraints=constraints, bounds=[(LOG_LO, LOG_HI)] * nx + [(0.0, 1.0)],
                         options={"maxiter": iterations, "ftol": 1e-10})
            z0 = r.x
            if r.success:
                break
        return pole_values(r.x[:-1], nreal, npair)

    def fit(self, values):
        x, nreal, npair = pack_poles(values)
        s = max(1e-4, float(np.max(np.abs(self.errors(values)))))
        for p in (2.0, 8.0, 24.0):
            r = least_squares(self.residuals, np.clip(x, LOG_LO, LOG_HI), jac=self.jacobian,
                              args=(nreal, npair, p, s), method="trf", bounds=(LOG_LO, LOG_HI), max_nfev=80, xtol=1e-12, ftol=1e-12, gtol=1e-12)
            x = r.x
            s = max(1e-4, float(np.max(np.abs(self.errors(pole_values(x, nreal, npair))))))
        return pole_values(x, nreal, npair)


def butterworth(n):
    out = []
    for k in range(n // 2):
        t = math.pi * (2 * k + 1) / (2 * n)
        out.append((-math.sin(t), math.cos(t)))
    if n % 2:
        out.append((-1.0, 0.0))
    return out


def real_limit(n):
    """At most 8 real poles, and at most 12 stored values: r + (n - r)/2 <= 12."""
    return min(8, 24 - n)


def pole_starts(prev, n):
    starts = []
    if sum(1 for v in prev if v[1] == 0.0) < real_limit(n):
        starts.append(list(prev) + [(-1.2, 0.0)])
    starts.append(butterworth(n))
    return [s for s in starts if sum(1 if v[1] == 0.0 else 2 for v in s) == n]


def split_start(prev, n):
    """Order n - 1 with its first real pole split into a pair: degree n - 1 + 1."""
    real = [v for v in prev if v[1] == 0.0]
    if not real:
        return None
    first = real[0]
    rest = list(prev)
    rest.remove(first)
    out = rest + [(first[0], 0.25 * abs(first[0]))]
    if sum(1 for v in out if v[1] == 0.0) > real_limit(n):
        return None
    return out if sum(1 if v[1] == 0.0 else 2 for v in out) == n else None


# ---- step 2: zeros -------------------------------------------------------------------

def zero_degree(n):
    return 0 if n == 1 else (n if n <= 10 else 10)


def zero_shape(d):
    return d // 2, d % 2


def unpack_zeros(x, npair, nreal):
    re = np.exp(x[:npair + nreal])
    im = np.exp(x[npair + nreal:])
    pairs = re[:npair] + 1j * im
    real = re[npair:] + 0j
    return np.concatenate([pairs, np.conj(pairs), real])


def zero_values(x, npair, nreal):
    re = np.exp(x[:npair + nreal])
    im = np.exp(x[npair + nreal:])
    return [(float(re[i]), float(im[i])) for i in range(npair)] + [(float(re[npair + i]), 0.0) for i in range(nreal)]


def pack_zeros(values):
    pairs = [v for v in values if v[1] != 0.0]
    real = [v for v in values if v[1] == 0.0]
    x = [math.log(v[0]) for v in pairs] + [math.log(v[0]) for v in real] + [math.log(v[1]) for v in pairs]
    return np.array(x), len(pairs), len(real)


def delay_residuals(x, poles, npair, nreal):
    z = unpack_zeros(x[1:], npair, nreal)
    return delay_of(poles, z, WD) - x[0]


def fit_zeros(poles_values, start):
    poles = complete(poles_values)
    x, npair, nreal = pack_zeros(start)
    tau0 = float(np.mean(delay_of(poles, complete(start), WD)))
    x0 = np.concatenate([[tau0], np.clip(x, LOG_LO, LOG_HI)])
    lo = np.concatenate([[0.0], np.full(len(x), LOG_LO)])
    hi = np.concatenate([[1000.0], np.full(len(x), LOG_HI)])
    r = least_squares(delay_residuals, x0, args=(poles, npair, nreal), bounds=(lo, hi),
                      method="trf", max_nfev=400, xtol=1e-12, ftol=1e-12, gtol=1e-12)
    return zero_values(r.x[1:], npair, nreal), float(np.sum(r.fun ** 2))


def generic_zeros(d):
    npair, nreal = zero_shape(d)
    ys = np.linspace(0.15, 1.3, npair) if npair > 1 else np.array([0.8])
    out = [(0.35, float(y)) for y in ys[:npair]]
    if nreal:
        out.append((0.8, 0.0))
    return out


def grown_zeros(prev, d):
    pairs = [v for v in prev if v[1] != 0.0]
    real = [v for v in prev if v[1] == 0.0]
    have = 2 * len(pairs) + len(real)
    if have == d:
        return list(prev)
    if have + 1 == d:
        if real:
            return pairs + [(real[0][0], 0.3)]
        return pairs + [(0.8, 0.0)]
    return None


# ---- impulse response and the Nyquist measure -------------------------------------------

def residues(poles, zeros):
    allp = np.concatenate([poles, -np.conj(zeros)]) if len(zeros) else poles
    k = np.prod(-allp) / (np.prod(-zeros) if len(zeros) else 1.0)
    r = np.empty(len(allp), dtype=complex)
    for i, p in enumerate(allp):
        num = np.prod(p - zeros) if len(zeros) else 1.0
        den = np.prod(p - np.delete(allp, i))
        r[i] = k * num / den
    return allp, r


def squared_residues(p, r):
    """Coefficients of h2(t) = sum (A t + B) e^(p t) for the square of sum r/(s - p)."""
    a = r * r
    b = np.empty_like(r)
    for k in range(len(p)):
        others = np.delete(np.arange(len(p)), k)
        b[k] = 2.0 * r[k] * np.sum(r[others] / (p[k] - p[others]))
    return a, b


class Response:
    def __init__(self, p, r, cascade):
        self.p = p
        if cascade:
            self.a, self.b = squared_residues(p, r)
        else:
            self.a, self.b = np.zeros_like(r), r

    def h(self, t):
        t = np.asarray(t, dtype=float)
        e = np.exp(np.outer(t, self.p))
        return np.real(e @ self.b + (e * t[:, None]) @ self.a)

    def dh(self, t):
        e = np.exp(np.outer(t, self.p))
        t = np.asarray(t, dtype=float)
        return np.real(e @ (self.a + self.p * self.b) + (e * t[:, None]) @ (self.p * self.a))

    def d2h(self, t):
        e = np.exp(np.outer(t, self.p))
        t = np.asarray(t, dtype=float)
        return np.real(e @ (2 * self.p * self.a + self.p ** 2 * self.b) + (e * t[:, None]) @ (self.p ** 2 * self.a))

    def peak(self, near=None):
        if near is None:
            grid = np.arange(0.0, 100.0, 0.25)
        else:
            grid = np.arange(max(0.0, near - 4.0), near + 4.0, 0.25)
        v = self.h(grid)
        t = float(grid[int(np.argmax(v))])
        for _ in range(8):
            d1 = float(self.dh([t])[0])
            d2 = float(self.d2h([t])[0])
            if d2 >= 0.0:
                break
            step = d1 / d2
            t -= max(-0.25, min(0.25, step))
        return t, float(self.h([t])[0])


class SpaceResponse:
    """The impulse response of copies of the finished prototype in cascade, from a state-space
    chain of first-order sections: D(0)/D(s) as (-p)/(s - p) per pole, then (s - z)/(s - q)
    per all-pass factor, q = -conj z. The chain is well conditioned where the partial
    fractions are not (clustered poles give the cascade's double-pole residues of 1e17 and
    more, whose sum cancels far beyond double precision); h(t) = C e^(At) B by expm."""

    def __init__(self, poles, zeros, copies):
        sections = [(p, 1.0, -p, 0.0) for p in poles] + [(-np.conj(z), 1.0, -np.conj(z) - z, 1.0) for z in zeros]
        sections = sections * copies
        m = len(sections)
        A = np.zeros((m, m), dtype=complex)
        B = np.zeros(m, dtype=complex)
        C = np.zeros(m, dtype=complex)
        D = 1.0 + 0j
        for k, (a, b, c, d) in enumerate(sections):
            A[k, :k] = b * C[:k]
            A[k, k] = a
            B[k] = b * D
            C[:k] = d * C[:k]
            C[k] = c
            D = d * D
        # Unit gain at s = 0: each real all-pass factor gives -1 there.
        sign = np.prod([(-np.conj(z)) / (-z) for z in zeros]) ** copies if len(zeros) else 1.0
        self.A, self.B, self.C = A, B, C / sign
        self.CA = self.C @ A
        self.CAA = self.CA @ A

    def state(self, t):
        return expm(self.A * t) @ self.B

    def h(self, t):
        return np.array([float(np.real(self.C @ self.state(v))) for v in np.atleast_1d(t)])

    def peak(self, near=None):
        step = 0.25
        if near is None:
            t0, count = 0.0, 400
        else:
            t0, count = max(0.0, near - 4.0), 32
        e = expm(self.A * step)
        x = self.state(t0)
        vals = np.empty(count)
        for i in range(count):
            vals[i] = np.real(self.C @ x)
            x = e @ x
        t = t0 + step * int(np.argmax(vals))
        for _ in range(8):
            x = self.state(t)
            d1 = float(np.real(self.CA @ x))
            d2 = float(np.real(self.CAA @ x))
            if d2 >= 0.0:
                break
            t -= max(-0.25, min(0.25, d1 / d2))
        return t, float(np.real(self.C @ self.state(t)))

    def symbol_samples(self, near=None):
        tp, hp = self.peak(near)
        # Every instant is tp - j pi + k pi: start at the earliest one at or after t = 0.
        first = max(-ISI_SPAN, -int(math.floor(tp / math.pi)))
        e = expm(self.A * math.pi)
        x = self.state(tp + first * math.pi)
        vals = []
        for k in range(first, ISI_SPAN + 1):
            if k != 0:
                vals.append(float(np.real(self.C @ x)))
            x = e @ x
        vals = [0.0] * (ISI_SPAN + first) + vals
        return tp, hp, np.array(vals)


def response_of(poles, zeros, cascade, exact):
    if cascade and exact:
        return SpaceResponse(poles, zeros, 2)
    p, r = residues(poles, zeros)
    return Response(p, r, cascade)


def symbol_samples(resp, near=None):
    if isinstance(resp, SpaceResponse):
        return resp.symbol_samples(near)
    tp, hp = resp.peak(near)
    ks = np.array([k for k in range(-ISI_SPAN, ISI_SPAN + 1) if k != 0])
    ts = tp + ks * math.pi
    vals = np.where(ts >= 0.0, resp.h(np.maximum(ts, 0.0)), 0.0)
    return tp, hp, vals


def isi_of(poles_values, zeros_values, cascade, exact=False):
    poles = complete(poles_values)
    zeros = complete(zeros_values)
    tp, hp, vals = symbol_samples(response_of(poles, zeros, cascade, exact))
    return float(np.sum(vals ** 2) / hp ** 2), tp


def delay_variation(poles_values, zeros_values):
    t = delay_of(complete(poles_values), complete(zeros_values), WD)
    return float((np.max(t) - np.min(t)) / t[0]), float(t[0])


def polish_residuals(x, poles, npair, nreal, cascade, limit, near, exact=False):
    z = unpack_zeros(x, npair, nreal)
    tp, hp, vals = symbol_samples(response_of(poles, z, cascade, exact), near[0])
    near[0] = tp
    t = delay_of(poles, z, WD)
    var = (np.max(t) - np.min(t)) / t[0]
    out = np.concatenate([vals / hp, [10.0 * max(0.0, var - limit)]])
    # Coinciding poles (no simple residues) or a lost peak: a flat, poor value.
    return out if np.all(np.isfinite(out)) else np.full(len(out), 10.0)


def polish(poles_values, starts, root, exact=False, limit=None, evaluations=50):
    """The polished zeros of the best start: the smallest Nyquist figure within the delay limit."""
    poles = complete(poles_values)
    if limit is None:
        limit = 0.135 if root else 0.125
    best, best_cost = None, None
    goal = 0.0085 if root else 0.0016
    for zeros_values in starts:
        if best is not None and best_cost <= goal:
            break
        x, npair, nreal = pack_zeros(zeros_values)
        near = [None]
        polish_residuals(x, poles, npair, nreal, root, limit, near, exact)
        try:
            r = least_squares(polish_residuals, np.clip(x, LOG_LO, LOG_HI),
                              args=(poles, npair, nreal, root, limit, near, exact), method="trf",
                              bounds=(LOG_LO, LOG_HI), max_nfev=evaluations, xtol=1e-10, ftol=1e-10, gtol=1e-10,
                              diff_step=1e-6)
            cand = rounded(zero_values(r.x, npair, nreal))
        except ValueError:
            cand = rounded(zeros_values)
        isi = isi_of(poles_values, cand, root, exact)[0]
        var = delay_variation(poles_values, cand)[0]
        cost = isi + (10.0 if var > limit + 0.01 else 0.0)
        if not math.isfinite(cost):
            cost = math.inf
        if best is None or cost < best_cost - 1e-15:
            best, best_cost = cand, cost
    return best


# ---- the chain of one table and roll-off ------------------------------------------------

def rounded(values):
    return [(r12(a), r12(b)) for a, b in values]


def order1_pole(root, a):
    given = ORDER1[root]
    if a in given:
        return given[a]
    xs = [0.20, 0.25, 0.35, 0.40]
    total = 0.0
    for i, xi in enumerate(xs):
        li = 1.0
        for j, xj in enumerate(xs):
            if j != i:
                li *= (a - xj) / (xi - xj)
        total += li * given[xi]
    return total


def chain_row(root, a, n, prev_p, prev_z):
    """Entry n of a chain from entry n - 1 (prev_p, prev_z): (poles, zeros, given)."""
    key = (root, a, n)
    if key in GIVEN:
        poles, zeros = GIVEN[key]
        return list(poles), list(zeros), True
    if n == 1:
        return [(r12(order1_pole(root, a)), 0.0)], [], a in ORDER1[root]
    fit = PoleFit(root, a, n)
    starts = pole_starts(prev_p, n)
    sp = split_start(prev_p, n)
    if sp is not None:
        starts.insert(1, sp)
    best, best_score = None, None
    for s in starts:
        cand = rounded(fit.fit(s))
        sc = fit.score(cand)
        if best is None or sc < best_score - 1e-12:
            best, best_score = cand, sc
    poles = best
    d = zero_degree(n)
    zstarts = []
    g = grown_zeros(prev_z, d)
    if g is not None and g:
        zstarts.append(g)
    zstarts.append(generic_zeros(d))
    bz, bcost = None, None
    for s in zstarts:
        zv, cost = fit_zeros(poles, s)
        if bz is None or cost < bcost - 1e-15:
            bz, bcost = zv, cost
    zeros = rounded(bz)
    if n >= 8:
        starts = [zeros]
        if g is not None and g and len(g) == len(zeros) and rounded(g) != zeros:
            starts.append(rounded(g))
        zeros = polish(poles, starts, root)
    return poles, zeros, False


def chain(job):
    root, a = job
    rows = {}
    prev_p, prev_z = None, []
    for n in ORDERS:
        rows[n] = chain_row(root, a, n, prev_p, prev_z)
        prev_p, prev_z = rows[n][0], rows[n][1]
        if VERBOSE:
            print("%d %.2f %d done" % (root, a, n), file=sys.stderr, flush=True)
    return (root, a), rows


# ---- step 4: the entries the chain leaves short of a figure ------------------------------

def fewer_real(values):
    """Starts of one order less: each real pole dropped in turn (nearest the origin first)."""
    real = sorted((v for v in values if v[1] == 0.0), key=lambda v: -v[0])
    out = []
    for v in real[:2]:
        rest = list(values)
        rest.remove(v)
        out.append(rest)
    return out


def largest_residue(poles, zeros):
    return float(np.max(np.abs(residues(complete(poles), complete(zeros))[1])))


def score_row(root, a, n, poles, zeros):
    """(failing figures, the Nyquist figure, max error) of an entry, figures taken exactly; an
    entry whose partial fractions are out of reach of extended precision fails."""
    f = figures(root, a, n, poles, zeros)
    fails = check(root, a, n, poles, zeros, f)
    if not largest_residue(poles, zeros) <= RESIDUE_LIMIT:
        fails.append("residue %.3g" % largest_residue(poles, zeros))
    isi = f["isi2"] if root else f["isi"]
    return (len(fails), isi if math.isfinite(isi) else math.inf, f["maxerr"]), fails


def refine_zeros(root, a, n, poles, starts):
    d = zero_degree(n)
    npair, nreal = zero_shape(d)
    shaped = [z for z in starts if z and sum(1 for v in z if v[1] != 0.0) == npair
              and sum(1 for v in z if v[1] == 0.0) == nreal]
    bz, bcost = None, None
    for z in shaped + [generic_zeros(d)]:
        zv, cost = fit_zeros(poles, z)
        if bz is None or cost < bcost - 1e-15:
            bz, bcost = zv, cost
    seeds = [rounded(bz)] + [rounded(z) for z in shaped]
    return polish(poles, seeds, root, exact=True, limit=0.142 if root else 0.133, evaluations=120)


def refine_row(root, a, n, rows):
    """A second search for entry n, rows holding the chain's entries of this table and roll-off
    with those already refined: the true minimax fit of the poles (every shape limit a
    constraint) from the chain's poles and from the neighbouring orders' optima, new zeros
    for the best poles, the Nyquist figure taken exactly. The chain's entry is kept unless
    the new one misses fewer figures."""
    fit = PoleFit(root, a, n)
    own_p, own_z, _ = rows[n]
    starts = [own_p]
    if n - 1 in rows:
        starts += pole_starts(rows[n - 1][0], n)[:1]
        sp = split_start(rows[n - 1][0], n)
        if sp is not None:
            starts.append(sp)
    if n + 1 in rows:
        starts += fewer_real(rows[n + 1][0])
    cands = []
    for st in starts:
        poles = rounded(fit.minimax(st))
        if poles not in [c[1] for c in cands]:
            (_, _, err), fails = score_row(root, a, n, poles, own_z)
            shape = [f for f in fails if not f.startswith(("isi", "cascade isi", "delay variation"))]
            cands.append(((len(shape), err), poles))
    cands.sort(key=lambda c: c[0])
    zstarts = [own_z]
    if n - 1 in rows:
        zstarts.append(grown_zeros(rows[n - 1][1], zero_degree(n)))
    if n + 1 in rows:
        zstarts.append(rows[n + 1][1])
    best, best_score = (own_p, own_z), score_row(root, a, n, own_p, own_z)[0]
    for _, poles in cands[:3]:
        zeros = refine_zeros(root, a, n, poles, [z for z in zstarts if z])
        sc = score_row(root, a, n, poles, zeros)[0]
        if sc < best_score:
            best, best_score = (poles, zeros), sc
    if VERBOSE:
        print("%d %.2f %d refined: %s" % (root, a, n, best_score), file=sys.stderr, flush=True)
    return best[0], best[1], False


def refine_chain(job):
    """Refine the listed entries of one chain, highest order first, so each can start from
    the refined entry above it."""
    (root, a), rows = job
    rows = dict(rows)
    for n in sorted((k[2] for k in REFINE if k[:2] == (root, a)), reverse=True):
        rows[n] = refine_row(root, a, n, rows)
    return (root, a), rows


# ---- figures and checks ---------------------------------------------------------------------

def crossing(poles_values, level):
    m = magnitude(complete(poles_values), W)
    idx = np.nonzero(m < level)[0]
    if len(idx) == 0:
        return float("nan")
    i = int(idx[0])
    if i == 0:
        return 0.0
    lo, hi = float(W[i - 1]), float(W[i])
    p = complete(poles_values)
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        if magnitude(p, np.array([mid]))[0] < level:
            hi = mid
        else:
            lo = mid
    return 0.5 * (lo + hi)


def figures(root, a, n, poles, zeros):
    p = complete(poles)
    m = magnitude(p, W)
    t = target(root, a, W)
    f = {}
    f["M1dB"] = 20.0 * math.log10(magnitude(p, np.array([1.0]))[0])
    f["cross"] = crossing(poles, 1.0 / math.sqrt(2.0) if root else 0.5)
    f["maxerr"] = float(np.max(np.abs(m - t)))
    f["over"] = float(np.max(m) - 1.0)
    flat = W <= 1.0 - a
    f["droopdB"] = -20.0 * math.log10(float(np.min(m[flat]))) if np.any(flat) else 0.0
    if root:
        f["edge"] = crossing(poles, 0.5) - (1.0 + a / 3.0)
    else:
        f["edge"] = crossing(poles, 1.0 / math.sqrt(2.0)) - (1.0 - 0.272 * a)
    var, tau0 = delay_variation(poles, zeros)
    f["dvar"], f["tau0"] = var, tau0
    f["isi"], f["tpeak"] = isi_of(poles, zeros, False)
    f["isi2"] = isi_of(poles, zeros, True, True)[0] if root else float("nan")
    return f


def check(root, a, n, poles, zeros, f):
    fails = []
    nreal_p = sum(1 for v in poles if v[1] == 0.0)
    if any(v[0] >= 0.0 for v in poles) or any(v[1] < 0.0 for v in poles):
        fails.append("pole side")
    if any(v[0] <= 0.0 for v in zeros) or any(v[1] < 0.0 for v in zeros):
        fails.append("zero side")
    if sum(1 if v[1] == 0.0 else 2 for v in poles) != n:
        fails.append("pole degree")
    if nreal_p > 8 or len(poles) > 12:
        fails.append("pole count")
    d = zero_degree(n)
    npair, nreal = zero_shape(d)
    if sum(1 for v in zeros if v[1] != 0.0) != npair or sum(1 for v in zeros if v[1] == 0.0) != nreal:
        fails.append("zero shape")
    if f["over"] > 0.0022:
        fails.append("overshoot %.5f" % f["over"])
    if n >= 10:
        lo, hi = (2.87, 3.26) if root else (5.87, 6.64)
        if not (lo <= -f["M1dB"] <= hi):
            fails.append("M(1) %.3f dB" % f["M1dB"])
        lo, hi = (0.988, 1.005) if root else (0.994, 1.004)
        if not (lo <= f["cross"] <= hi):
            fails.append("crossing %.4f" % f["cross"])
        lim = (0.077 if n >= 15 else 0.115) if root else (0.046 if n >= 15 else 0.064)
        if f["maxerr"] > lim:
            fails.append("max error %.4f" % f["maxerr"])
        if f["droopdB"] > (0.41 if root else 0.37):
            fails.append("droop %.3f dB" % f["droopdB"])
        if f["dvar"] > (0.145 if root else 0.136):
            fails.append("delay variation %.4f" % f["dvar"])
    if n == 20:
        lim = ORDER20_MAX[root][ALPHAS.index(a)]
        if f["maxerr"] > lim + 0.0005 * (1 if lim >= 0.001 else 0.1):
            fails.append("order-20 max error %.4f > %.4f" % (f["maxerr"], lim))
    if n >= 8:
        if abs(f["edge"]) > 0.012:
            fails.append("%s crossing off by %.4f" % ("-6 dB" if root else "-3 dB", f["edge"]))
        if root:
            if f["isi2"] > 0.009:
                fails.append("cascade isi %.5f" % f["isi2"])
        elif f["isi"] > 0.0017:
            fails.append("isi %.5f" % f["isi"])
    if n == 1:
        lo, hi = (2.7, 3.0) if root else (6.3, 7.9)
        if not (lo - 0.05 <= -f["M1dB"] <= hi + 0.05):
            fails.append("order-1 M(1) %.3f dB" % f["M1dB"])
    return fails


def self_check():
    """The measurements against the figures taken independently on the 50 %/order-12 row."""
    poles, zeros = GIVEN[(0, 0.50, 12)]
    f = figures(0, 0.50, 12, poles, zeros)
    expect = [("M1dB", -6.035, 0.0005), ("maxerr", 0.0176, 0.00005), ("isi", 2.9e-4, 0.05e-4),
              ("tpeak", 25.49, 0.005), ("tau0", 25.36, 0.005), ("dvar", 0.0225, 0.00005)]
    bad = []
    for name, value, tol in expect:
        if abs(f[name] - value) > tol:
            bad.append("%s %.6g, expected %.6g" % (name, f[name], value))
    return f, bad


def literal(x):
    return "%.12g" % x


def write_cpp(tables):
    lines = [
        "// The raised-cosine and root-raised-cosine pole-zero tables (Nyquist frequency 1 rad/s).",
        "// Written by tests/prototype/data/raisedcosine_tables.py, which says how each entry is",
        "// made; do not edit.",
        '#include "prototype/raisedcosine.h"',
        "",
        "// [table: 0 raised cosine, 1 root][roll-off 15, 20, 25, 30, 35, 40, 45, 50, 75, 100 %][order - 1]",
        "const RaisedCosineEntry raisedCosineTables[2][10][20] = {",
    ]
    for root in (0, 1):
        lines.append("  {  // %s" % ("root raised cosine" if root else "raised cosine"))
        for a in ALPHAS:
            lines.append("    {  // %d %%" % round(a * 100))
            rows = tables[(root, a)]
            for n in ORDERS:
                poles, zeros, _ = rows[n]
                ps = ", ".join("{%s, %s}" % (literal(re), literal(im)) for re, im in poles)
                zs = ", ".join("{%s, %s}" % (literal(re), literal(im)) for re, im in zeros)
                lines.append("      {%d, {%s}, %d, {%s}}," % (len(poles), ps, len(zeros), zs))
            lines.append("    },")
        lines.append("  },")
    lines.append("};")
    with open(CPP, "w") as fh:
        fh.write("\n".join(lines) + "\n")


def write_report(tables, selfcheck):
    f0, bad0 = selfcheck
    out = ["# Figures of every entry, measured on the stored (rounded) values.",
           "# table alpha order | M(1) dB | crossing | max|M-T| | overshoot | droop dB | edge off |"
           " delay(0) s | delay var | peak s | isi | isi cascade | status",
           "# self-check on the given raised-cosine 50 %% row of order 12: %s" %
           ("ok" if not bad0 else "; ".join(bad0))]
    failures = len(bad0)
    for root in (0, 1):
        for a in ALPHAS:
            for n in ORDERS:
                poles, zeros, given = tables[(root, a)][n]
                f = figures(root, a, n, poles, zeros)
                fails = check(root, a, n, poles, zeros, f)
                failures += len(fails)
                status = "ok" if not fails else "FAIL " + "; ".join(fails)
                if given:
                    status += " (given)"
                out.append("%s %3d %2d | %8.4f | %.5f | %.5f | %.5f | %.4f | %+.4f | %8.4f | %.4f | %8.4f | %.3e | %s | %s" % (
                    "root" if root else "rc  ", round(a * 100), n, f["M1dB"], f["cross"], f["maxerr"],
                    f["over"], f["droopdB"], f["edge"], f["tau0"], f["dvar"], f["tpeak"], f["isi"],
                    "%.3e" % f["isi2"] if root else "-", status))
    out.append("# failing figures: %d" % failures)
    with open(REPORT, "w") as fh:
        fh.write("\n".join(out) + "\n")
    return failures


def read_cpp():
    """The stored tables, as write_cpp wrote them: {(root, a): {n: (poles, zeros, given)}}."""
    number = r"-?[0-9.]+(?:e-?[0-9]+)?"
    pair = re.compile(r"\{(%s), (%s)\}" % (number, number))
    entries = []
    with open(CPP) as fh:
        for line in fh:
            m = re.match(r"\s*\{(\d+), \{(.*?)\}, (\d+), \{(.*?)\}\},$", line)
            if m:
                entries.append(([(float(x), float(y)) for x, y in pair.findall(m.group(2))],
                                [(float(x), float(y)) for x, y in pair.findall(m.group(4))]))
    assert len(entries) == 400, len(entries)
    tables = {}
    for i, (poles, zeros) in enumerate(entries):
        root, a, n = i // 200, ALPHAS[(i // 20) % 10], i % 20 + 1
        given = (root, a, n) in GIVEN or (n == 1 and a in ORDER1[root])
        tables.setdefault((root, a), {})[n] = (poles, zeros, given)
    return tables


def chain_entries(job):
    """The chain's own entries at the listed orders of one table and roll-off, each from the
    entry below it (stored, or recomputed when it is listed too)."""
    (root, a), stored = job
    rows = dict(stored)
    for n in sorted(k[2] for k in REFINE if k[:2] == (root, a)):
        rows[n] = chain_row(root, a, n, rows[n - 1][0], rows[n - 1][1])
        if VERBOSE:
            same = "as stored" if rows[n][:2] == stored[n][:2] else "differs from the stored entry"
            print("%d %.2f %d chain entry %s" % (root, a, n, same), file=sys.stderr, flush=True)
    return (root, a), rows


def main():
    warnings.simplefilter("ignore", RuntimeWarning)
    args = [v for v in sys.argv[1:] if not v.startswith("--")]
    procs = int(args[0]) if args else 3
    refine_only = "--refine" in sys.argv[1:]
    if refine_only:
        # Only the listed entries: their chain entries again, then the second search.
        tables = read_cpp()
        jobs = [(key, tables[key]) for key in sorted({k[:2] for k in REFINE})]
        with multiprocessing.Pool(procs) as pool:
            jobs = pool.map(chain_entries, jobs, chunksize=1)
    else:
        jobs = [(root, a) for root in (0, 1) for a in ALPHAS]
        with multiprocessing.Pool(procs) as pool:
            tables = dict(pool.map(chain, jobs, chunksize=1))
        jobs = [(key, tables[key]) for key in sorted({k[:2] for k in REFINE})]
    with multiprocessing.Pool(procs) as pool:
        tables.update(dict(pool.map(refine_chain, jobs, chunksize=1)))
    write_cpp(tables)
    failures = write_report(tables, self_check())
    print("failing figures: %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
