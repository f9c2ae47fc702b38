#pragma once
// The transfer response of a cascade of three-op-amp stages (Thomas, Akerberg-Mossberg)
// and first-order stages in double precision over blocks of frequencies, several
// frequencies to a vector register (the widest the processor offers, chosen at run time):
// closed forms of the stages (active/biquadloops.inc for the modelled loops, the same
// equations the extended analysis folds in its own closed form a point; the modelled
// first-order stages' small systems solved in closed form here), each stage
// loaded by the input of the next, walked from the output stage back to the first.
//
// Element slot k of a stage is the admittance g[k] + j w c[k]; the op-amp slots (16 to 21
// of a three-op-amp stage, 11 and 12 of a first-order one), the element 22 of the reduced
// form and the shorts that stand for absent feedback elements are written in by the caller
// as the extended analysis forms them. A frequency where a divisor is zero, a closed form's numerator,
// denominator or determinant cancels to below a thousandth of its terms, or the response
// leaves the range where its square stays a normal double, is marked unsure: the caller
// computes it again in extended precision.
//
// A switched-capacitor circuit is analysed in the z domain: its admittances are
// g + j w c + c_z u with u = z - 1 = exp(j w T) - 1 given at every frequency (its extended
// value as hi + lo), so a capacitor's C (z - 1) keeps its digits where z is near 1.
//
// The parallel form sums its branches through their weights into the summer:
// H = scale (offset + sum of weight_k H_k) H_summer. A modelled branch that drives its
// summing resistor R0 through its output impedance gives its value loaded by R0 (L_k) and
// its share of the summing conductance weight_k L_k / O_k (O_k the open value; a nodal
// branch's L_k / O_k = 1 / (1 + R0^-1 z_out) from its open solve, z = A^-1 e_out): H_summer
// then takes the summed complex conductance, or without a summer H is the current over it. Where the branches' error
// estimates, weighed by their terms, pass 2^-45 of the sum, the point is unsure: the sum
// bears a cancellation as far as its branches' digits carry it. A nodal branch's value
// enters the sum in double-double with its estimate (its own rounding does not limit the
// cancellation); a closed form's estimate is 16 u times the largest cancellation of its own
// sums, the modelled loops' 16 u times the thousand their sums may lose.
//
// A nodal stage's system is eliminated in double with one pivot order for each
// block of frequencies (partial pivoting at the block's middle point) and its solution
// refined twice against residuals in double-double (the entries kept as hi + lo of the
// extended values, the once-corrected solution as hi + lo too, so that the rounding of an
// op-amp's large unknowns does not stand in the output's error); the second correction
// estimates the error left. In the parallel form's sum a nodal branch counts at least the
// error the extended analysis leaves in it (2^-11 of the double elimination's at its
// output): a sum that cancels past that is taken in extended precision. A point whose
// corrections do not shrink 256 times (or reach the solution's rounding), or whose error
// estimate on the cascade's response passes 2^-45 of its size, is unsure. The loads between
// these stages carry their estimates, entering through the stage's sensitivity to its
// load, and are handed on in double-double (the input admittances as hi + lo of their
// extended values), so that no stage's rounding grows through the sensitivities of the
// stages before it; a load from another kind of stage is given 2^-40 of its terms, but the unloaded
// non-inverting first-order stage's (a cascade's closing gain stage), which carries a
// running bound of its own sums.

#include <vector>

namespace activekernel {

// A stage as a nodal system (a single-amplifier stage from its node table,
// active/stagenetwork.h; a modelled GIC or switched-capacitor biquad from its matrix), as
// the extended solve writes it: entry (r, col) of its n unknowns (col == n the right-hand
// side) is a + j w b + z u (z zero but in the z domain), and with a modelled op-amp the output's
// diagonal entry `loadEntry` also takes the next stage's input admittance; aLow and bLow
// (and zLow) hold what the extended a and b (and z) have beyond their doubles, and sizeA,
// sizeB and sizeZ the sums of the magnitudes of their terms (non-zero where the entry is).
// The current the stage draws from its unit input is the sum over the elements at the
// input of (1 - V) (g + j w c + z u), V the voltage of their other end (unknown -1: ground).
// An input whose other end was taken out of the system once per stage (an unknown whose
// equation and column are real constants) gives 1 - V as `rest` - `gamma` V(unknown) of
// the unknown its equation left (-1: none), the constants as hi + lo.
struct NodalStage {
  static constexpr int maxUnknowns = 11;
  static constexpr int maxInputs = 20;
  int n = 0;
  double a[maxUnknowns][maxUnknowns + 1] = {}, b[maxUnknowns][maxUnknowns + 1] = {};
  double aLow[maxUnknowns][maxUnknowns + 1] = {}, bLow[maxUnknowns][maxUnknowns + 1] = {};  // a - (double) a
  double sizeA[maxUnknowns][maxUnknowns + 1] = {}, sizeB[maxUnknowns][maxUnknowns + 1] = {};
  double z[maxUnknowns][maxUnknowns + 1] = {}, zLow[maxUnknowns][maxUnknowns + 1] = {};
  double sizeZ[maxUnknowns][maxUnknowns + 1] = {};
  int loadEntry = -1;  // -1: no load (ideal op-amp)
  int output = 0;      // the output's unknown
  // The single-amplifier, GIC and switched biquad stages: the second correction that
  // measures the error the first leaves is solved from r - A dx in double (see
  // active/nodalsolve.inc) instead of from a third residual in double-double; the point's
  // retry in double-double takes the third residual.
  bool secondCheckInDouble = false;
  struct Input {
    int unknown;
    double g, c, z;
    double gLow = 0.0, cLow = 0.0, zLow = 0.0;  // what the extended parts have beyond their doubles
    bool eliminated = false;
    double rest = 0.0, restLow = 0.0, gamma = 0.0, gammaLow = 0.0;
  };
  Input input[maxInputs] = {};
  int inputs = 0;
};

struct Stage {
  static constexpr int slots = 24;  // 0..23
  double g[slots] = {}, c[slots] = {}, z[slots] = {};
  int type = 1;            // 1 or 2 Thomas, 10 Akerberg-Mossberg, 3 to 6 first order, 7 GIC
                           // and 12, 13 switched biquad (ideal; modelled they are nodal)
  bool attenuator = false; // GIC: element 9 present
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
  int nodal = -1;          // a nodal stage: its system in Cascade::nodal
  double weight = 0.0, weightLow = 0.0;  // parallel form: the branch's summing weight, hi + lo
  // parallel form, modelled: the branch drives its R0 (weight the conductance) through its
  // output impedance, solved open and loaded by R0 (`loaded` is set for that)
  bool drivesSummingResistor = false;
};

struct Cascade {
  static constexpr int capacity = 104;
  Stage stage[capacity];   // in the order of evaluation: the output stage first
  int count = 0;
  std::vector<NodalStage> nodal;
  // the input impedance of a cascade whose first stage is a single-amplifier stage: that
  // stage alone (count 1), unloaded, its value 1 / the current it draws
  bool impedance = false;
  bool sampled = false;    // the z domain: u is given with the frequencies
  // the parallel form: stage[0 .. count) the branches, then the summer (or none)
  bool parallel = false;
  double offset = 0.0, offsetLow = 0.0;
  double scale = 1.0;
  bool summer = false;     // stage[count] is the summer, evaluated unloaded after the sum
};

// u = z - 1 at each frequency of a sampled cascade, each part as hi + lo (lo may be null).
struct SampledPoints {
  const double* re = nullptr;
  const double* im = nullptr;
  const double* reLow = nullptr;
  const double* imLow = nullptr;
};

// H at w[i] for i < n into re[i], im[i]; sure[i] is 1 where the value holds to double
// precision, 0 where the caller has to compute it again. wLow (or null: zeros) holds what
// the extended frequencies have beyond w, for the single-amplifier stages' residuals.
// `u` is read for a sampled cascade only. Returns the number of unsure points.
int CascadeResponseDouble(const Cascade& cascade, const double* w, const double* wLow, int n, double* re,
                          double* im, unsigned char* sure, const SampledPoints& u = {});

}  // namespace activekernel
