#pragma once
// The sweeps of the frequency records in double precision. The curves of a graph record
// are doubles, so a point's value is computed in double over blocks of points, several
// points to a vector register (the widest the processor offers, chosen at run time).
//
// The sections stay in factored form: each section's numerator and denominator at the
// point, multiplied into two running products that are rescaled by exact powers of two
// (their exponents kept apart), so that no order can overflow or underflow what a double
// holds; the magnitude is taken once per point from the two products, the angle from
// their quotient, the delay as the sum of the sections' phase slopes in closed form.
//
// Double precision is enough wherever no term of a section cancels against the others:
// a point where one does (next to a zero or a pole on the axis or the circle, within about
// a thousandth of the terms' size), where a part leaves the range the kernel keeps to, or
// where the angle lies so close to +-pi that its side could flip, is computed again by the
// long-double path (polyml's kernels), which stays the reference of these sweeps. A set
// the double kernel cannot hold (a parallel set, a section above second order, a
// coefficient beyond double range or not finite) goes through the long-double path whole.

#include <cstdint>
#include <functional>
#include <vector>

#include "poly/polyml.h"
#include "records/data.h"

// Where a sweep writes the five curves of its points: 20 log10 |H| (a zero as -6000 dB,
// as MagnitudeDb), the angle of H in degrees and in radians (-pi..pi), the group delay in
// seconds (an axis sweep; a circle sweep leaves it alone) and |H|.
struct FrequencyCurves {
  double* db;
  double* degrees;
  double* delay;
  double* magnitude;
  double* radians;
};

// The extended-precision point i, where the doubles given are roundings of it: the
// long-double path takes the points it computes from here.
using ExactPoints = std::function<long double(int i)>;

// The curves of a cascade at s = j w[i] for i < n; returns the number of points the
// long-double path gave (at w[i], or at exact(i) where given).
int AxisCurvesDouble(const polyml& set, const double* w, int n, const FrequencyCurves& out,
                     const ExactPoints& exact = ExactPoints());
// The same points through the long-double path alone (valuesOnAxis with its delays),
// rounded to double at the end.
void AxisCurvesLongDouble(const polyml& set, const double* w, int n, const FrequencyCurves& out);

// The curves but the delay of a cascade at z = e^(j theta[i]) for i < n (out.delay may be
// null); returns the number of points the long-double path gave. With exact, the points
// are e^(j exact(i)) (theta[i] its rounding). On the circle a section is taken as the
// product of its roots' factors z - r: each keeps its error relative to itself.
int CircleCurvesDouble(const polyml& set, const double* theta, int n, const FrequencyCurves& out,
                       const ExactPoints& exact = ExactPoints());
// The same points through the long-double path alone (valuesOnCircle).
void CircleCurvesLongDouble(const polyml& set, const double* theta, int n, const FrequencyCurves& out,
                            const ExactPoints& exact = ExactPoints());

// Points 0..N of a set-up record from a cascade on the unit circle, z = e^(j w T) for the
// sample period T: SweepWithDifferenceDelay's curves (the difference delay of stepFactor
// with its spike filter) with the values from the double kernel. The phase step between
// a point's two frequencies comes from each root's own turn between them, never as the
// difference of two angles, so that it keeps its digits however small it is. A point the
// kernel is not sure of takes its two values from the long-double path. Returns the
// number of such points.
int SweepCascadeOnCircle(data& record, long double stepFactor, const polyml& set, long double samplePeriod);

// The same on the imaginary axis, s = j w, for sections of degree 4 at most (a band pass's
// reflection cascade): each section's turn between a point's two frequencies from its
// imaginary part in closed form, h times a sum of the coefficients' products (for degree 2
// c1 (c0 + c2 w (w + h))) for the step h. Returns the number of points the long-double path
// gave. The delay runs through the points in order after every block is done, so the
// points' frequencies and turns are kept for the whole sweep in work (some 140 kB, too much
// for a stack); the form without it takes one of its own.
struct AxisPairWorkspace {
  long double frequency[graphCurveSlots], first[graphCurveSlots], second[graphCurveSlots];
  double turns[graphCurveSlots];
  bool vouched[graphCurveSlots];
};
int SweepCascadeOnAxis(data& record, long double stepFactor, const polyml& set, AxisPairWorkspace& work);
int SweepCascadeOnAxis(data& record, long double stepFactor, const polyml& set);

// The angular frequencies of points 0..N of a set-up record: SweepFrequency's, to a few
// units in the last place of a double (a log axis takes its powers in double); `hertzUnits`
// as SweepFrequency's (the form without it takes the design value).
void SweepFrequenciesDouble(const data& record, double* w, bool hertzUnits);
void SweepFrequenciesDouble(const data& record, double* w);

// The name of the vector instruction set the kernels run on (as the dispatch chose it).
const char* FrequencyKernelTarget();
// The instruction sets this binary holds code for and this processor runs, best first
// (Highway's target bits), and the choice of one of them for the next calls (0: the best).
std::vector<std::int64_t> FrequencyKernelTargets();
void ChooseFrequencyKernelTarget(std::int64_t target);
