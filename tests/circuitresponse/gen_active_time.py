#!/usr/bin/env python3
"""Step response of the fourth-order Butterworth low pass of 1000 rad/s (two Tow-Thomas
stages in the test), written to data/active_time.txt from scipy's step response of the
rational function w0^4 / prod(s - p_k), at the times of the time record (0 to 20 ms in
steps of 0.1 ms).
"""
import math
import os

import numpy as np
from scipy import signal

w0 = 1000.0
poles = [w0 * np.exp(1j * (math.pi / 2 + (2 * k - 1) * math.pi / 8)) for k in range(1, 5)]
den = np.real(np.poly(poles))
system = signal.lti([w0 ** 4], den)
t = np.arange(201) * 1e-4
_, y = signal.step(system, T=t)
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'data', 'active_time.txt'), 'w') as f:
    f.write('# Written by gen_active_time.py: the step response, one "t y" pair a line.\n')
    for ti, yi in zip(t, y):
        f.write('%.17g %.17g\n' % (ti, yi))
