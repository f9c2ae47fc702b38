#pragma once
// The response of a transmission-line realisation at one angular frequency: the models of
// its pieces (a loaded or open line, a segment with the capacitor across it, a stub or the
// lumped element in its place), the impedance walk from the load toward the source, and the
// ratio of phasors it gives: the load voltage over the source voltage for a voltage source,
// the load current over the source current for a current source.
//
// Open ends are the finite 1e100 + j0 (not the 1e300 of the lumped models). A division by an
// exact zero gives that open value where the quotient is an impedance or an admittance and 0
// where it is a voltage ratio, so no evaluation gives NaN from a zero divisor. A line is
// lossless when R and G per metre are both exactly 0; it is then described by z0 and the
// velocity ratio n (beta = w n / c), else by R, L, G and C per metre.
//
// Pure functions on const records; each call owns its working arrays (re-entrant).

#include <span>

#include "lines/transline.h"
#include "numeric/complexl.h"

inline constexpr long double lineOpenImpedance = 1e100L;

complexl LosslessLineInputImpedance(long double z0, long double n, long double l, complexl zl, bool open,
                                    long double w);
complexl LossyLineInputImpedance(long double z0, long double n, long double c, long double l_, long double r,
                                 long double g, long double l, complexl zl, bool open, long double w);
complexl LineReflection(long double z0, complexl z);
complexl LossyLineReflection(long double z0, long double c, long double l_, long double r, long double g,
                             complexl zl, long double w);
complexl LosslessLineVoltageTransfer(long double z0, long double n, long double l, complexl zl, long double w);
complexl LossyLineVoltageTransfer(long double z0, long double n, long double c, long double l_, long double r,
                                  long double g, long double l, complexl zl, long double w);
complexl LineSegmentImpedance(const tseg& s, complexl zl, long double w);
complexl LineSegmentTransfer(const tseg& s, complexl zl, long double w);
complexl LineStubImpedance(const tstub& t, long double w);

// The branch at position i (variants 1, 2, 5, 6).
complexl LinePositionImpedance(const transline& t, int i, long double w);
// The bridge section at position i loaded by zl between its inner nodes: its input
// impedance, and its voltage ratio in `v`. A position without the merged-pair mark is an
// ordinary position: zl with its branch, v = 0.
complexl LineBridgeSection(const transline& t, int i, long double w, complexl zl, complexl& v);

// The input impedance and the voltage transfer of a segment into the same load, from one
// evaluation of its line (what LineSegmentImpedance and LineSegmentTransfer give).
void LineSegmentImpedanceAndTransfer(const tseg& s, complexl zl, long double w, complexl& zin, complexl& transfer);

// The impedances of one walk: z[i] toward the load with position i's branch, zb[i] without
// it, v[i] the bridge ratio at i; transfer[k] the voltage transfer of segment k into z[k + 1]
// (into the load for the last), where the walk evaluated that segment (known[k]).
struct LineWalk {
  complexl z[transline::slotCount];
  complexl zb[transline::slotCount];
  complexl v[transline::slotCount];
  complexl transfer[transline::slotCount];
  bool known[transline::slotCount];
};
void LineImpedanceWalk(const transline& t, complexl zl, long double w, LineWalk& walk);
complexl LineChannelInputImpedance(const transline& t, long double w);

// The response of t with the second channel t2 of a diplexer (t3 enters nothing).
complexl LineCircuitResponseAt(const transline& t, const transline& t2, const transline& t3, long double w);

// out[i] = LineCircuitResponseAt(t, t2, t3, w[i]) for every i below the smaller size, the
// same bits; a stub filter's record tests and stub constants are taken once for the sweep.
void LineCircuitResponsesAt(const transline& t, const transline& t2, const transline& t3,
                            std::span<const long double> w, std::span<complexl> out);
