#!/usr/bin/env python3
"""Step responses of the Butterworth n 5 ladder of 1 kHz between 50-ohm terminations,
0.5/B5(s/w0) with w0 = 2 pi 1000 rad/s, written to data/time.txt.

Lines: "step <case> t0 y0 t1 y1 ..." at the times of the time record (0 to 2 ms in steps
of 10 us) from scipy's exact step response of the rational function.
"""
import math
import os

import numpy as np
from scipy import signal

w0 = 2 * math.pi * 1000.0
b5 = [1.0, 3.23606797749979, 5.23606797749979, 5.23606797749979, 3.23606797749979, 1.0]  # ascending
den = [b5[5 - k] / w0 ** (5 - k) for k in range(6)]  # highest first: s^5/w0^5 ...
system = signal.lti([0.5], den)
t = np.arange(201) * 1e-5
_, y = signal.step(system, T=t)
out = []
for name, scale in (('bias', 1.0), ('nobias', 2.0)):
    out.append('step %s ' % name + ' '.join('%.17g %.17g' % (ti, yi * scale) for ti, yi in zip(t, y)))
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'data', 'time.txt'), 'w') as f:
    f.write('# Written by gen_time_reference.py: exact step responses.\n' + '\n'.join(out) + '\n')
