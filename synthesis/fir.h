#pragma once
// FIR design from the design held in the main window: six fixed windows, the Kaiser and
// Dolph-Chebyshev windows on the ideal response of the filter class, the equiripple
// design, raised-cosine, root-raised-cosine, cosine and sine pulses, a moving average and
// a pure delay.
//
// Taps are a polyL of degree N = filterOrder (the number of taps less one); its value at z
// is sum c_i z^(i - N), so c_N is the undelayed tap. In the formulas m = i - N/2.

#include <functional>
#include <string>
#include <vector>

#include "poly/polyl.h"

// Computes the taps by firType into `taps` and sets its valid mark; returns at once while
// the mark is set. A design the validation or one of the FIR refusals rejects (each shows
// its box) leaves the mark clear. The equiripple type turns an even tap count odd by
// dropping one tap and writes the new count back through the tap-count writer. The
// validation reads `controls`, the snapshot of the computation that asks. The
// Dolph-Chebyshev window transforms on `plans` (a caller that designs again keeps them: their
// twiddles cost about 0.5 ms at 10,000 taps); the form without them builds plans for the design.
struct DesignControlState;
struct FftDoublePlans;
void DesignFirFilter(polyL& taps, const DesignControlState& controls, FftDoublePlans& plans);
void DesignFirFilter(polyL& taps, const DesignControlState& controls);

// The main window installs the writer of the taps edit of the current mode (Ntaps in
// digital mode, Nataps in switched-capacitor mode); it is called with control events
// suppressed. Without one nothing is written.
//
// A hook, not a count handed back in the design's result: the count is written when the tap
// is dropped, before the equiripple passes run, and those passes can show the "Did Not
// Converge" warning, a box that is up while the design is still running; the edit behind it
// already shows the count being designed. A count the window took from a result after the
// computation returned would come after that box.
void SetTapCountWriter(std::function<void(bool switchedCap, const std::string& text)> writer);

// sinc(m w T) for i = 0..degree of h, normalised to unit sum.
void IdealLowPassTaps(double w, double T, polyL& h);
// The ideal response of the filter class for the window types, degree filterOrder.
void IdealFilterTaps(polyL& h);

// The pulse taps for i = 0..degree of h.
void RaisedCosineTaps(double w, double T, long double alpha, polyL& h);
void RootRaisedCosineTaps(double w, double T, long double alpha, polyL& h);
void RootRaisedCosineLowerTaps(double w, double T, long double alpha, polyL& h);
void CosinePulseTaps(double w, double T, polyL& h);
void SinePulseTaps(double w, double T, polyL& h);

// The Dolph-Chebyshev window of `count` points whose sidelobes lie `attenuation` dB below
// its main lobe, scaled to 1 at its centre. The window is a double result (the taps carry
// it to about 1e-15 of the largest): its transform runs in double precision (FftDouble),
// its samples from an arc cosine of 1 - x that keeps the digits next to x = 1 where the
// Chebyshev polynomial turns from cosine to hyperbolic cosine. A sidelobe ratio beyond
// 1e300 takes the extended-precision window. The transform runs on the caller's plans.
std::vector<long double> DolphChebyshevWindow(int count, long double attenuation, FftDoublePlans& plans);
// The same window in extended precision throughout: the reference of the double one.
std::vector<long double> DolphChebyshevWindowExtended(int count, long double attenuation);
