#pragma once
// The response of a plain ladder in double precision over blocks of frequencies, several
// frequencies to a vector register (the widest the processor offers, chosen at run time).
//
// The ladder is a program of steps from its load end: an element in series or across, and
// the start of a new series group. An element is c0 + c1 w + c2 / w with complex constants
// (a coil wL/Q + j wL, a capacitor with its Q loss, a resistor, a coil and a capacitor in
// series), as an impedance or as an admittance (a tank: its parts' admittances added).
// The response is taken as a chain from the load: with 1 A through the load, each element
// in series adds its impedance times the current to the voltage, each across adds its
// admittance times the voltage to the current, and the response is the load's voltage over
// the source's (or the load's current over the source's current); a lossless coil or
// capacitor costs two products and no division. The long-double analysis, the reference,
// forms the product of the groups' divider ratios instead; the groups' starts mean nothing
// to the chain.
//
// A frequency where a sum (a voltage, a current, an element's value) cancels to below a
// thousandth of its terms (next to a resonance or a transmission zero), where a voltage, a
// current or an inverted element leaves the range in which its square stays a normal
// double (a response below about 1e-140 of the load, deep in a stop band, among them), or
// which is not a positive finite number is marked unsure: the caller computes it again in
// long double.

#include <cstdint>

namespace analysiskernel {

enum class Op : unsigned char { group, series, shunt };

struct Step {
  Op op;
  bool admittance;
  double c0r, c0i, c1r, c1i, c2r, c2i;
};

struct Ladder {
  static constexpr int capacity = 128;
  Step steps[capacity];
  int count = 0;
  double sourceOhms = 0.0, loadOhms = 1.0;
  bool voltageSource = true;
};

// H at w[i] for i < n into re[i], im[i]; sure[i] is 1 where the value holds to double
// precision, 0 where the caller has to compute it again. Returns the number of unsure points.
int LadderResponseDouble(const Ladder& ladder, const double* w, int n, double* re, double* im,
                         unsigned char* sure);

}  // namespace analysiskernel
