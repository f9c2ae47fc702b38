#!/usr/bin/python3
"""Reference table of the discrete frequency records: tests/response/data/discfreq.txt.

T = 1e-4 s (fs = 10 kHz). Each case gives the design (zeros and poles in z with the gain,
or FIR taps) and, for every point of a record's sweep, the response at the point's first
frequency w1 and the group delay at the midpoint w1 (1 + 0.0005) of the finite difference
(step factor 1.001), in seconds:

  design <label> <log> <hertz> <start> <stop> <intervals> the axis (start, stop in rad/s)
  zeros re im ...   poles re im ...   gain k               H(z) = k prod(z - z_i)/prod(z - p_i)
  taps b0 b1 ... bn                                          H(z) = sum b_k z^-k (scipy's order)
  <w1> <dB> <phase rad> <delay s>                            one line per point 0..N

The stand-in frequency of the point w = 0 is 1e-4 of the sweep's last frequency in rad/s
(whatever unit the record keeps its x range in). Responses are scipy's sosfreqz (zeros and poles, by
zpk2sos), freqz_zpk where the design has zeros on the unit circle, and freqz (taps);
delays are scipy's group_delay, or for designs with zeros on the unit circle (where
group_delay is singular) the root sum sum Re(e^jw/(e^jw - p)) - sum Re(e^jw/(e^jw - z)),
checked against group_delay away from the zeros.

Run: /usr/bin/python3 tests/response/gen_discfreq_reference.py > tests/response/data/discfreq.txt
"""
import math
import sys

import numpy as np
from scipy import signal

T = 1e-4
FS = 1 / T
TWO_PI = 2 * math.pi


def sweep(log, hertz, start, stop, n):
    """First frequencies (rad/s) of the record's points."""
    if log:
        a, b = math.log(start), math.log(stop)
        w = np.exp(a + np.arange(n + 1) * (b - a) / n)
        x_stop = stop
    else:
        unit = TWO_PI if hertz else 1.0
        xs, xe = start / unit, stop / unit
        w = (xs + np.arange(n + 1) * (xe - xs) / n) * unit
        x_stop = xe * unit
    w = w.copy()
    w[w == 0] = 1e-4 * x_stop
    return w


def root_sum_delay(z, p, theta):
    e = np.exp(1j * theta)
    d = np.zeros_like(theta)
    for r in p:
        d += np.real(e / (e - r))
    for r in z:
        d -= np.real(e / (e - r))
    return d


def pairs(values):
    out = []
    for v in np.atleast_1d(values):
        out += [repr(float(np.real(v))), repr(float(np.imag(v)))]
    return " ".join(out)


def emit_points(w, h, delay):
    for wi, hi, di in zip(w, h, delay):
        db = 20 * math.log10(max(abs(hi), 1e-300))
        print(repr(float(wi)), repr(db), repr(float(np.angle(hi))), repr(float(di)))


def zpk_case(label, axis, z, p, k, on_circle=False):
    w = sweep(*axis)
    theta = w * T
    mid = theta * 1.0005
    print("design", label, *axis)
    print("zeros", pairs(z))
    print("poles", pairs(p))
    print("gain", repr(float(k)))
    if on_circle:
        _, h = signal.freqz_zpk(z, p, k, worN=theta)
        delay = root_sum_delay(z, p, mid)
        # The root sum is group_delay's value wherever that is not singular.
        b, a = signal.zpk2tf(z, p, k)
        keep = np.min(np.abs(np.exp(1j * mid)[:, None] - np.asarray(z)[None, :]), axis=1) > 0.05
        _, gd = signal.group_delay((b, a), w=mid[keep])
        assert np.max(np.abs(gd - delay[keep]) / np.abs(delay[keep])) < 1e-8
    else:
        sos = signal.zpk2sos(z, p, k)
        _, h = signal.sosfreqz(sos, worN=theta)
        b, a = signal.zpk2tf(z, p, k)
        _, delay = signal.group_delay((b, a), w=mid)
    emit_points(w, h, delay * T)
    print("end")


def taps_case(label, axis, b):
    w = sweep(*axis)
    theta = w * T
    print("design", label, *axis)
    print("taps", " ".join(repr(float(v)) for v in b))
    _, h = signal.freqz(b, [1.0], worN=theta)
    _, delay = signal.group_delay((b, [1.0]), w=theta * 1.0005)
    emit_points(w, h, delay * T)
    print("end")


def main():
    np.seterr(all="ignore")
    import warnings
    warnings.simplefilter("ignore")
    linear_hz = (0, 1, 0.0, TWO_PI * 5000, 500)
    # Butterworth n 4 at 1 kHz, prewarped (scipy's own digital design), and without
    # prewarping (bilinear_zpk of the analog design).
    zpk_case("butter_lp4_prewarped", linear_hz, *signal.butter(4, 1000, fs=FS, output="zpk"))
    za, pa, ka = signal.butter(4, TWO_PI * 1000, analog=True, output="zpk")
    zpk_case("butter_lp4", linear_hz, *signal.bilinear_zpk(za, pa, ka, fs=FS))
    # Two periods on a linear axis in rad/s.
    zpk_case("butter_lp4_periods", (0, 0, 0.0, 2 * TWO_PI * FS, 1000), *signal.bilinear_zpk(za, pa, ka, fs=FS))
    # Elliptic n 5, 0.5 dB, 40 dB, 1 kHz: zeros on the unit circle, on a log axis.
    z, p, k = signal.ellip(5, 0.5, 40, 1000, fs=FS, output="zpk")
    zpk_case("ellip_lp5", (1, 0, TWO_PI * 50, TWO_PI * 5000, 1000), z, p, k, on_circle=True)
    # FIR: a non-symmetric 31-tap minimum-phase low pass and a 1001-tap windowed one.
    taps_case("fir_minphase31", linear_hz, signal.minimum_phase(signal.firwin(61, 0.3), method="homomorphic"))
    taps_case("fir_lp1001", (0, 1, 0.0, TWO_PI * 5000, 500), signal.firwin(1001, 0.25))


main()
