#pragma once
// Equiripple (minimax) low-pass FIR design by the exchange method on a dense grid.
//
// Frequencies are in cycles per sample (0 to 0.5). The weighted error is
// W(f) (D(f) - A(f)), D 1 in the pass band and 0 in the stop band, W 1/K in the pass band
// and 1 in the stop band, A the amplitude response of the odd-length symmetric taps,
// interpolated through the extremal set in barycentric form. Each pass evaluates A on the
// dense grid in double (a vector kernel); the ripple of the set, the values at the set
// and the taps stay in long double. The taps come out of a frequency-sampling design of
// the final amplitude response.

#include <vector>

// The working context of one design, filled by DesignEquirippleLowpass.
struct EquirippleLowpassDesign {
  int taps = 0;           // N, odd
  int r = 0;              // (N + 1)/2 cosine terms; the extremal set has r + 1 members
  int density = 0;        // grid points per extremal spacing
  long double passEdge = 0.0L;  // f_p, moved half a pass-band step up (the decision edge)
  long double stopEdge = 0.0L;  // f_s
  long double ratio = 0.0L;     // K
  long double bandStep = 0.0L;  // the first extremal spacing, (f_p + 0.5 - f_s)/r
  int nPass = 0;          // extremal spacings given to the pass band
  int nStop = 0;          // initial extremal points in the stop band
  int passEnd = 0;        // grid index of the pass-band edge
  long double passStep = 0.0L;
  long double stopStep = 0.0L;
  int gridMax = 0;        // last grid index
  std::vector<int> ext;           // extremal grid indices, ascending, r + 1 of them
  std::vector<int> previousExt;   // the set of the pass before
  std::vector<long double> err;   // weighted error by grid index, 0..gridMax
  int passes = 0;         // exchange passes run
  bool converged = false; // the last pass left the set unchanged

  // The grid in the two forms of the double evaluation (synthesis/equiripplekernel.h),
  // sin^2 pi f and -cos^2 pi f by grid index, padded to whole blocks with the last point.
  std::vector<double> gridLow, gridHigh;
  int gridSplit = 0;  // the first grid index above f = 1/4
  // Scratch of a pass: the abscissae in their forms, the weights, the weights times the
  // values, and the interpolant on the grid.
  std::vector<double> node, nodeWeight, nodeWeightedValue, gridValue;
  int fallbacks = 0;  // grid points of the design that the double evaluation left to long double

  // The interpolation through the current extremal set (set by the error evaluation).
  std::vector<long double> x, beta, y;  // abscissae cos 2 pi F_k, weights, values (k < r)
  long double delta = 0.0L;             // the ripple of the set
};

inline constexpr int equirippleMaxPasses = 20;

// True when 0 < passEdge < stopEdge < 0.5: a grid the design can build.
bool EquirippleEdgesUsable(long double passEdge, long double stopEdge);

// Designs N taps (N odd, 3..10005) into tapsOut (N values) and the final extremal
// frequencies into extremalOut (r + 1 values). False, with nothing written, for an even
// or out-of-range N, a density below 1 or edges EquirippleEdgesUsable refuses. A design
// whose set still changes after the last pass is kept and reported with a warning box.
bool DesignEquirippleLowpass(EquirippleLowpassDesign& d, int taps, int density, long double ratio,
                             long double passEdge, long double stopEdge, long double* extremalOut,
                             long double* tapsOut);

// The steps of the design, for the tests of its parts.
void BuildDenseGrid(EquirippleLowpassDesign& d);
long double GridPointFrequency(const EquirippleLowpassDesign& d, int index);
long double DesiredResponse(const EquirippleLowpassDesign& d, long double f);
long double ErrorWeight(const EquirippleLowpassDesign& d, long double f);
// Set-up: the interpolation through the extremal set. Evaluation: A(f).
void SetUpBarycentric(EquirippleLowpassDesign& d);
long double BarycentricResponse(const EquirippleLowpassDesign& d, long double f);
void EvaluateGridError(EquirippleLowpassDesign& d);
// The next extremal set from the error: one extremum per lobe. A set that comes out short
// leaves the current one in place.
void LocateExtrema(EquirippleLowpassDesign& d);
// True when the set equals the one of the pass before; that copy becomes the set.
bool ExtremaSetStable(EquirippleLowpassDesign& d);
void SampledImpulseResponse(const EquirippleLowpassDesign& d, long double* tapsOut);
