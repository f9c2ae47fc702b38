#pragma once
// The response of a transmission-line realisation in double precision over blocks of
// frequencies, several frequencies to a vector register (the widest the processor offers,
// chosen at run time). The caller flattens the record's walk into a `LinePlan` (the values
// that do not depend on the frequency, taken once per sweep); the kernel walks it from the
// load toward the source at every frequency, as LineImpedanceWalk and LineCircuitResponseAt
// do for a walk without marks: each segment's input impedance and voltage transfer from one
// evaluation of its line (of its two-port where capacitors bridge it), each position's
// branch of stubs 1, 2, 5 and 6, the product of the transfers and the series branches'
// ratios, the source divider.
//
// The forms are the extended analysis's, rearranged where that keeps digits the double
// would lose: tanh, coth and csch from expm1 (no 1 - e^-x for a short or low-loss line),
// a line's transfer zl / (zl cosh + zc sinh) from the numerator of its input impedance, and
// the bridged two-port's determinant y11^2 - y21^2 as yc (yc + 2 yb tanh(gl / 2)), whose
// difference of two large squares would cancel on a short segment. Divisions are shared
// where two quotients come from one step: a segment's impedance and transfer take both
// reciprocals from one division, and a branch of one line stub joins the walk as the
// fraction of its impedance (z n / (z d + n) in shunt).
//
// Lines of equal constants (a commensurate filter's stubs, equal segments of the main line)
// have equal terms at a frequency: the first of them in the walk computes its sine and
// cosine, or its characteristic impedance and exponentials, and the others read them back.
//
// A frequency where a divisor is zero or leaves the range in which its square stays a
// normal double, a sum cancels to below a thousandth of its terms, a phase beyond 1e4
// radians, or a response outside 1e-250 .. 1e250 is marked unsure: the caller computes it
// again in extended precision.

#include <vector>

namespace linekernel {

// A line (stub, line section or segment without bridging capacitors) or a lumped element.
struct Element {
  enum Kind : unsigned char {
    openEnd,    // a stub of zero length with its end open: z0 + j0 (the open value)
    lossless,   // z0, theta = w k
    lossy,      // R, L, G, C per metre over `length`
    capacitor,  // value, q, seriesLoss, parallelLoss, ideal
    inductor,
  };
  Kind kind = openEnd;
  bool open = false;  // a line stub's far end is open (else shorted)
  double z0 = 0.0, k = 0.0;
  double r = 0.0, l = 0.0, g = 0.0, c = 0.0, length = 0.0;
  // A lossy line without shunt conductance (G = 0, C > 0): sqrt(jwC) = sqrt(w) sqrt(C/2)
  // (1 + j), from the frequency's root that every such line shares.
  bool reactiveShunt = false;
  double rootHalfC = 0.0, inverseRootTwoC = 0.0;  // sqrt(C/2), 1/sqrt(2C)
  double value = 0.0, q = 0.0, seriesLoss = 0.0, parallelLoss = 0.0;
  bool ideal = false;
  // A line whose constants another line of the walk shares (a commensurate filter's stubs,
  // a main line of equal segments): its terms at each frequency (sine and cosine, or the
  // characteristic impedance and the exponentials) are kept in slot `shared` by the first
  // of them in the walk (`keepsShared`) and read back by the others; -1 for a line of its
  // own.
  int shared = -1;
  bool keepsShared = false;
};

// A capacitor across a segment (the extended CapacitorImpedance's terms).
struct Bridge {
  double value = 0.0, q = 0.0, seriesLoss = 0.0, parallelLoss = 0.0;
};

// A segment of the main line: skipped when its length is 0.
struct Segment {
  enum Kind : unsigned char { skipped, plainLine, bridged };
  Kind kind = skipped;
  Element line;         // the line (kind lossless or lossy)
  // bridged: the line's constants for a lossless line (zc and beta = gamma / jw), and one
  // or two capacitors in series across it
  double zc = 0.0, beta = 0.0;
  Bridge bridge[2];
  int bridges = 0;
  bool bridgeIdeal = false;
};

// A position's branch and the segment toward the source that follows it in the walk.
struct Position {
  enum Second : unsigned char { alone, section, parallel, series };
  bool branch = false;  // stub 1 present
  bool seriesArm = false;
  Element stub1;
  Second second = alone;
  Element stub2;
  bool has5 = false, has6 = false;
  Element stub5, stub6;
  Segment before;  // segment i - 1
};

struct LinePlan {
  double loadOhms = 0.0;
  double sourceOhms = 0.0;  // with the balanced leg's
  bool currentSource = false;
  Segment last;                      // segment n, into the load
  std::vector<Position> positions;   // n down to 1
  int sharedSlots = 0;               // the slots of the lines' shared terms
};

// Gives the lines of the plan that share their constants (equal R, L, G, C and length, or
// equal phase constant for lossless ones) their slots, in the order the kernel walks them.
void ShareLineTerms(LinePlan& plan);

// H at w[i] for i < n into re[i], im[i]; sure[i] is 1 where the value holds, 0 where the
// caller has to compute it again. Returns the number of unsure points.
int LineResponseDouble(const LinePlan& plan, const double* w, int n, double* re, double* im, unsigned char* sure);

}  // namespace linekernel
