#pragma once
// The curves of a circuit's frequency record in double precision, from its values at the
// record's pairs of frequencies (a point's own and the nearby one of its difference delay),
// several points to a vector register (the widest the processor offers, chosen at run time).
//
// The graph's curves are doubles: from a value that a double holds, the magnitude, its
// level in dB and the angle come to a few units in the last place of a double, and the
// turn between the pair's two values comes as the angle of h1 conj(h2), never as the
// difference of two angles. A point whose values leave the range in which their squares
// stay normal doubles, that lies next to the angle's cut at +-pi (an exact zero imaginary
// part on the negative axis, whose sign the long-double angle reads), or whose pair turns
// by less than 1e-5 radians or by more than a quarter, is marked unsure: the caller takes
// it through the long-double frame.

namespace framekernel {

// The curves of n points: h1 = re1 + j im1 at the point, h2 = re2 + j im2 at its partner.
// db is 20 log10 |h1|, degrees and radians its angle (-pi..pi), magnitude |h1|, turn
// arg h1 - arg h2 folded into (-pi/2, pi/2). sure[i] is 1 where the values hold, 0 where
// the caller has to take the point again. Returns the number of unsure points.
struct PairCurves {
  double* db;
  double* degrees;
  double* magnitude;
  double* radians;
  double* turn;
  unsigned char* sure;
};

int PairCurvesDouble(const double* re1, const double* im1, const double* re2, const double* im2, int n,
                     const PairCurves& out);

}  // namespace framekernel
