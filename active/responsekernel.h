#pragma once
// The transfer response of a cascade of three-op-amp stages (Thomas, Akerberg-Mossberg)
// and first-order stages in double precision over blocks of frequencies, several
// frequencies to a vector register (the widest the processor offers, chosen at run time):
// the closed forms of the extended analysis (active/biquadloops.inc for the modelled loops;
// the modelled first-order stages' small systems solved in closed form here), each stage
// loaded by the input of the next, walked from the output stage back to the first.
//
// Element slot k of a stage is the admittance g[k] + j w c[k]; the op-amp slots (16 to 21
// of a three-op-amp stage, 11 and 12 of a first-order one), the element 22 of the reduced
// form and the shorts that stand for absent feedback elements are written in by the caller
// as the extended analysis forms them. A frequency where a divisor is zero, a closed form's numerator,
// denominator or determinant cancels to below a thousandth of its terms, or the response
// leaves the range where its square stays a normal double, is marked unsure: the caller
// computes it again in extended precision.

namespace activekernel {

struct Stage {
  static constexpr int slots = 24;  // 0..23
  double g[slots] = {}, c[slots] = {};
  int type = 1;            // 1 or 2 Thomas, 10 Akerberg-Mossberg, 3 to 6 first order
  bool akerberg = false;   // type 10
  bool twoTerm = false;    // type 3, ideal: the gain Y1 (Y3 + Y4) / (Y4 (Y1 + Y2)), else the follower's
  bool modelled = false;   // the single-pole op-amp, else ideal
  bool full = false;       // element 22 present: the input section
  bool outputAtOne = false;  // Thomas: the output at op-amp 1
  int outputFull = 7;      // Akerberg-Mossberg: the output node (4, 7 or 10)
  int polarity = 0;        // Akerberg-Mossberg: the ideal numerator's output
  bool loaded = false;     // not the circuit's last stage: the next stage loads its output
  double gain = 0.0;       // the op-amps' gbw
  double bw = 1.0;         // their pole in Hz
};

struct Cascade {
  static constexpr int capacity = 104;
  Stage stage[capacity];   // in the order of evaluation: the output stage first
  int count = 0;
};

// H at w[i] for i < n into re[i], im[i]; sure[i] is 1 where the value holds to double
// precision, 0 where the caller has to compute it again. Returns the number of unsure points.
int CascadeResponseDouble(const Cascade& cascade, const double* w, int n, double* re, double* im,
                          unsigned char* sure);

}  // namespace activekernel
