#!/usr/bin/env python3
"""Reference values of modelled three-amplifier cascades (Thomas 1 and 2, Akerberg-Mossberg)
at many frequencies, from their networks alone, in 40-digit arithmetic (mpmath).

Each stage is the network of stage_nodal.py (thomas, akerberg) with its op-amps modelled
as there: A(s) = GBW / (BW + j f) on an internal node, R Out from it to the output, and
1 / R In + s C In between the inputs. A cascade is solved stage by stage from its last:
each stage with the input admittance of the stage after it across its output (the next
stage's input is a one-port, so this is the whole network's solution), the response the
product of the stages' outputs for a unit input. The input impedance is the first stage's
alone, unloaded, its op-amp outputs the short conductance 1e10 / rcon, as the analysis
takes it.

Cases: the benchmark's order-20 cascades (ten Thomas 1 and ten Akerberg-Mossberg stages
of rising Q, all tuned to 1e4 rad/s, driven through element 1; op-amps without C In), and
every output and input form of the single-stage fixtures of stage_nodal.py alone and as a
pair, the first loaded by the second (three drives, with and without the input section).

Every value the analysis reads (elements, op-amps, frequencies) is a double written in
hexadecimal, read exactly by both sides, so the table's values carry no rounding of the
inputs. Writes data/threeamp_modelled.inc. Needs python3-mpmath; reads nothing of the program.
"""
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stage_nodal as sn  # noqa: E402  (its networks, solve and fixtures)

mp.mp.dps = 40
LOAD = 99  # the slot of the next stage's input across a stage's output


class Amp:
    def __init__(self, gbw, bw, rin, cin, rout, rcon):
        self.gbw, self.bw, self.rin, self.cin, self.rout, self.rcon = gbw, bw, rin, cin, rout, rcon


BENCH_AMP = Amp(1e6, 10.0, 1e6, 0.0, 100.0, 1e4)
TEST_AMP = Amp(1e6, 10.0, 1e6, 1e-12, 100.0, 1000.0)


def admittances(parts, s, rcon):
    Y = {}
    for slot, kind, value in parts:
        y = Y.get(slot, mp.mpc(0))
        if kind == "R":
            y += mp.mpf(10) ** 10 / mp.mpf(rcon) if value == 0 else 1 / mp.mpf(value)
        else:
            y += s * mp.mpf(value)
        Y[slot] = y
    return Y


def network(stype, full):
    return sn.akerberg(full) if stype == 10 else sn.thomas(full)


def output_node(stype, polarity, lowpass):
    if stype == 10:
        return {0: "o2", 1: "o1"}.get(polarity, "o3")
    at_one = polarity == 1 or (stype == 2 and lowpass == 0)
    return "o1" if at_one else "o2"


def solve_stage(stage, w, amp, load, impedance):
    stype, polarity, lowpass, parts = stage
    s = mp.mpc(0, w)
    Y = admittances(parts, s, amp.rcon)
    full = any(slot == 22 for slot, _, _ in parts)
    elements, opamps = network(stype, full)
    out = output_node(stype, polarity, lowpass)
    elements = list(elements)
    if load is not None:
        elements.append((LOAD, out, "0"))
        Y[LOAD] = load
    f_hz = mp.mpf(w) / (2 * mp.pi)
    A = mp.mpf(amp.gbw) / (mp.mpf(amp.bw) + 1j * f_hz)
    yin = 1 / mp.mpf(amp.rin) + s * mp.mpf(amp.cin)
    gout = mp.mpf(10) ** 10 / mp.mpf(amp.rcon) if impedance else 1 / mp.mpf(amp.rout)
    volt, current = sn.solve(elements, opamps, Y, (A, yin), gout)
    return volt[out], current


def cascade_values(stages, w, amp):
    response, load = mp.mpc(1), None
    for stage in reversed(stages):
        v, current = solve_stage(stage, w, amp, load, False)
        response *= v
        load = current
    _, current = solve_stage(stages[0], w, amp, None, True)
    return response, 1 / current


def bench_stage(stype, k):
    parts = [(1, "R", 1e4), (4, "R", float(1e4 * (0.5 + 0.3 * k))), (6, "R", 1e4), (7, "R", 1e4),
             (8, "R", 1e4), (9, "R", 1e4), (4, "C", 1e-8), (5, "C", 1e-8)]
    if stype == 10:
        parts.append((5, "R", 1e4))
    return (stype, 0, 0, parts)


def cplx(z):
    return "{%sL, %sL}" % (mp.nstr(z.real, 25, strip_zeros=False), mp.nstr(z.imag, 25, strip_zeros=False))


def lines():
    out = []
    cases = []
    bench_w = [10.0 ** (2 + i / 20.0) for i in range(81)]
    for stype, name in ((1, "thomas1 order 20"), (10, "akerberg order 20")):
        cases.append((name, [bench_stage(stype, k) for k in range(1, 11)], BENCH_AMP, bench_w))
    fixture_w = [10.0 ** (2 + i / 6.0) for i in range(25)]
    for (name, stype, parts, _, _, pol, lp) in sn.FIXTURES:
        if stype not in (1, 2, 10):
            continue
        stage = (stype, pol, lp, parts)
        cases.append((name, [stage], TEST_AMP, fixture_w))
        cases.append((name + " pair", [stage, stage], TEST_AMP, fixture_w))
    for name, stages, amp, ws in cases:
        stage_text = ", ".join(
            "{%d, %d, %d, {%s}}" % (t, pol, lp, ", ".join(
                "{%d, '%s', %sL}" % (k, kk, float(val).hex()) for k, kk, val in parts))
            for t, pol, lp, parts in stages)
        for w in ws:
            response, impedance = cascade_values(stages, w, amp)
            out.append('{"%s", {%s}, %sL, %sL, %sL, %s, %s},' % (
                name, stage_text, float(amp.rcon).hex(), float(amp.cin).hex(), w.hex(), cplx(response),
                cplx(impedance)))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "threeamp_modelled.inc"), "w") as f:
        f.write("\n".join(["// Written by threeamp_modelled.py; do not edit."] + lines()) + "\n")


if __name__ == "__main__":
    main()
