/*
 * Fits a chain of first- and second-order sections to a magnitude table and installs the result as
 * the current prototype. FitCustomMagnitude copies the controls into a plain input;
 * FitCustomMagnitudeTable checks it, scales the frequencies, picks low or high pass and runs the
 * fit from a Gaussian start. The sections stay in the fitted class's own form during the
 * iteration, and only fittedFunction multiplies them out and turns a high pass back into a
 * low-pass prototype. Errors are computed from squared magnitudes, so the iteration needs no
 * complex arithmetic. Refusals travel back as an enum value, which the driver turns into a notice.
 */
#include "prototype/customfit.h"

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/notice.h"
#include "app/plainnumbers.h"
#include "numeric/complexl.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/rootl.h"
#include "prototype/objects.h"

namespace {

// Half the width of the central difference taken on each coefficient. curvatureDivisor is its
// square, 1e-4 * 1e-4 = 1e-8, so the two have to change together.
constexpr long double probeStep = 1e-4L;
constexpr long double curvatureDivisor = 1e-8L;
constexpr long double stopError = 1e-5L;

// Each root with a positive imaginary part stands for its conjugate pair: -1 + 2j gives s^2 + 2 s
// + 5. Pairs are stored before real roots, so second-order sections take the low indices. Sections
// beyond the capacity are dropped; the ten pairs of an order 20 fill it exactly.
FitCascade cascadeOf(const polyl& d, long double gain) {
  const rootl r(d);
  FitCascade g;
  g.gain = gain;
  for (int i = 1; i <= r.count; ++i) {
    if (r.root[i].im > 0.0L && g.count < FitCascade::capacity) {
      FitSection& s = g.section[++g.count];
      s.order = 2;
      s.den[0] = r.root[i].re * r.root[i].re + r.root[i].im * r.root[i].im;
      s.den[1] = -2.0L * r.root[i].re;
    }
  }
  for (int i = 1; i <= r.count; ++i) {
    if (r.root[i].im == 0.0L && g.count < FitCascade::capacity) {
      FitSection& s = g.section[++g.count];
      s.order = 1;
      s.den[0] = -r.root[i].re;
      s.den[1] = 0.0L;
      s.den[2] = 0.0L;
    }
  }
  return g;
}

// s -> 1/s, denominators made monic again: 1/(s^2 + b s + c) -> (s^2/c)/(s^2 + (b/c) s + 1/c).
void toHighPass(FitCascade& g) {
  for (int k = 1; k <= g.count; ++k) {
    FitSection& s = g.section[k];
    const long double c = s.den[0];
    if (s.order == 2) {
      s.den[1] = s.den[1] / c;
      s.den[0] = 1.0L / c;
      s.numeratorDegree = 2;
      s.num[0] = 0.0L;
      s.num[2] = 1.0L;
    } else {
      // num[0] keeps its 1 here: for a first-order section numeratorDegree alone tells
      // squaredMagnitude and numeratorOf that the numerator is s.
      s.den[0] = 1.0L / c;
      s.numeratorDegree = 1;  // s: evaluated as a first-order high pass below
    }
  }
  // The old gain has no meaning after the transformation; startingCascade normalises it again
  // before the cascade is used.
  g.gain = 1.0L;
}

// polyl takes its coefficients from the highest power down, so polyl(1, 0) is s, not 1.
polyl numeratorOf(const FitSection& s) {
  if (s.order == 1 && s.numeratorDegree == 1) return polyl(1.0L, 0.0L);
  if (s.numeratorDegree == 2) return polyl(s.num[2], 0.0L, s.num[0]);
  return polyl(s.num[0]);
}

polyl denominatorOf(const FitSection& s) {
  return s.order == 2 ? polyl(1.0L, s.den[1], s.den[0]) : polyl(1.0L, s.den[0]);
}

// With Q = sqrt(den[0]) / den[1], the limits on Q become limits on den[1]. For den[0] = 4, maxQ =
// 2 and minQ = 0.25, den[1] is held between 2/2 = 1 and 2/0.25 = 8. A negative den[1] is raised to
// the lower limit, which brings the poles back to the left half-plane.
void holdQ(FitSection& s, long double maxQ, long double minQ) {
  if (s.order != 2 || s.den[1] == 0.0L || s.den[0] == 0.0L) return;
  const long double w0 = SqrtL(AbsL(s.den[0]));
  s.den[1] = MaxLL(s.den[1], w0 / maxQ);
  s.den[1] = MinLL(s.den[1], w0 / minQ);
}

}  // namespace

namespace {

// |section|^2 at w^2.
long double squaredMagnitude(const FitSection& s, long double w2) {
  if (s.order == 2) {
    // At s = jw, s^2 is -w^2, so the even numerator stays real and no complex value is needed.
    // Without transmission zeros num[2] is 0 and n is just num[0].
    const long double n = s.num[0] - s.num[2] * w2;
    const long double re = s.den[0] - w2;
    return n * n / (re * re + s.den[1] * s.den[1] * w2);
  }
  const long double n2 = s.numeratorDegree == 1 ? w2 : s.num[0] * s.num[0];
  return n2 / (s.den[0] * s.den[0] + w2);
}

// The RMS error from |H|^2 at each point: one logarithm per point; a point where H
// vanishes keeps the error of the point before it.
long double rmsError(const std::vector<long double>& v2, const std::vector<long double>& m) {
  long double sum = 0.0L, e = 0.0L;
  for (size_t i = 0; i < v2.size(); ++i) {
    // The factor is 10 rather than 20 because v2 is already squared.
    if (v2[i] != 0.0L) e = 10.0L * Log10L(v2[i]) - m[i];
    sum += e * e;
  }
  return v2.empty() ? 0.0L : SqrtL(sum / static_cast<long double>(v2.size()));
}

// While the fit works on one section, the product of the other sections' |section|^2
// at every point is kept, so that each probe evaluates one section only.
class SectionProbe {
 public:
  SectionProbe(const std::vector<long double>& w, const std::vector<long double>& m) : m_(m), v2_(w.size()) {
    for (const long double x : w) w2_.push_back(x * x);
    others_.resize(w.size());
  }
  // Has to run again whenever another section changes, because others_ is a snapshot taken for
  // section j alone. The gain is left out of the product, since it changes with each probe.
  void focus(const FitCascade& g, int j) {
    j_ = j;
    for (size_t i = 0; i < w2_.size(); ++i) {
      long double p = 1.0L;
      for (int k = 1; k <= g.count; ++k) {
        if (k != j) p *= squaredMagnitude(g.section[k], w2_[i]);
      }
      others_[i] = p;
    }
  }
  long double error(const FitCascade& g) {
    const long double gain2 = g.gain * g.gain;
    for (size_t i = 0; i < w2_.size(); ++i) {
      v2_[i] = gain2 * others_[i] * squaredMagnitude(g.section[j_], w2_[i]);
    }
    return rmsError(v2_, m_);
  }

 private:
  // Held by reference, so the caller's dB vector must outlive the probe.
  const std::vector<long double>& m_;
  std::vector<long double> w2_, others_, v2_;
  int j_ = 1;
};

}  // namespace

long double MagnitudeFitError(const FitCascade& g, const std::vector<long double>& w,
                              const std::vector<long double>& m) {
  std::vector<long double> v2(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    const long double w2 = w[i] * w[i];
    long double p = g.gain * g.gain;
    for (int k = 1; k <= g.count; ++k) p *= squaredMagnitude(g.section[k], w2);
    v2[i] = p;
  }
  return rmsError(v2, m);
}

// Multiplies the sections' own values at the reference point and sets the gain to x over that
// product. A low pass with one section 1/(s^2 + s + 4) has k = 0.25 and gets the gain 4 for x = 1.
void NormalizeFitGain(FitCascade& g, long double x, bool highPass) {
  long double k = 1.0L;
  for (int j = 1; j <= g.count; ++j) {
    const FitSection& s = g.section[j];
    if (highPass) {
      k *= s.numeratorDegree == 2 ? s.num[2] : 1.0L;  // monic denominators
    } else if (s.den[0] != 0.0L) {
      k *= (s.numeratorDegree == 1 ? 0.0L : s.num[0]) / s.den[0];
    }
  }
  // A section that vanishes at the reference point makes k zero; the gain then becomes 0 instead
  // of the result of a division by zero.
  g.gain = k != 0.0L ? x / k : k;
}

namespace {

// The table's points up to the first row of frequency 0: w in rad/s (Hz rows times 2 pi),
// m in dB.
void readTable(const CustomFitInput& input, long double unit, std::vector<long double>& w,
               std::vector<long double>& m) {
  for (const auto& row : input.rows) {
    const long double f = ParseEngValue(row[0]) * unit;
    if (f == 0.0L) break;
    w.push_back(f);
    m.push_back(ParseEngValue(row[1]));
  }
}

// The limits the iteration holds each section in: its Q, and the squared transmission
// zeros at the normalised frequencies (both 0 without zeros).
struct FitLimits {
  long double maxQ = 0.0L, minQ = 0.0L;
  long double z2min = 0.0L, z2max = 0.0L;
};

// The Gaussian prototype of order n in the fitted class, the first nz of its second-order
// sections given transmission zeros spread geometrically between the limits.
FitCascade startingCascade(int n, const CustomFitInput& input, bool highPass, int nz, const FitLimits& limits) {
  const poly2l start = GaussianPrototypeFunction(n, 0, input.gaussianCutOff);
  FitCascade g = cascadeOf(start.denominator, 1.0L);
  if (highPass) toHighPass(g);
  if (nz > 0) {
    // nz + 1 equal ratios lead from z2min to z2max, so no zero starts on a limit. With limits 1
    // and 100 and one zero, the ratio is 10 and z becomes 10.
    const long double ratio = ExpL((LnL(limits.z2max) - LnL(limits.z2min)) / static_cast<long double>(nz + 1));
    long double z = limits.z2min;
    int placed = 0;
    for (int k = 1; k <= g.count && placed < nz; ++k) {
      if (g.section[k].order != 2) continue;
      z *= ratio;
      ++placed;
      FitSection& s = g.section[k];
      s.numeratorDegree = 2;
      s.num[2] = 1.0L;
      s.num[0] = highPass ? 1.0L / z : z;
    }
  }
  NormalizeFitGain(g, 1.0L, highPass);
  return g;
}

struct FitRun {
  FitCascade best;
  long double error = 0.0L;
  int iterations = 0;
};

// The finite-difference Newton iteration from g: coefficient by coefficient, towards zero
// error while the iteration is below l1, then towards the minimum, until the error is
// below stopError or the iteration passes l2; 30 passes without a better set move l1 (to
// restart from the best set) or then l2 (to stop).
FitRun iterateFit(FitCascade g, const std::vector<long double>& w, const std::vector<long double>& m, bool highPass,
                  const FitLimits& limits) {
  long double err = MagnitudeFitError(g, w, m);
  // Larger than any error expected from a real set, so the first finite one replaces it; the check
  // after the loop uses the same value to see that none did.
  long double best = 1e300L;
  FitCascade b = g;
  int iteration = 0, stall = 0, l1 = 100, l2 = 500;
  bool improved = false;
  SectionProbe probe(w, m);
  auto evaluate = [&](FitCascade& c) {
    NormalizeFitGain(c, 1.0L, highPass);
    return MagnitudeFitError(c, w, m);
  };
  // Cheaper than evaluate, but valid only for changes to the section the probe was last focused
  // on.
  auto evaluateSection = [&](FitCascade& c) {
    NormalizeFitGain(c, 1.0L, highPass);
    return probe.error(c);
  };
  while (err > stopError && iteration <= l2) {
    ++iteration;
    stall = improved ? 0 : stall + 1;
    improved = false;
    // The first stall ends the search for zero error and goes back to the best set. Setting l1 to
    // 0 makes this very pass use the minimum search. A second stall sets l2 to 0, which lets the
    // current pass finish and then ends the loop.
    if (stall >= 30) {
      if (iteration <= l1) {
        l1 = 0;
        stall = 0;
        g = b;
      } else {
        l2 = 0;
      }
    }
    // Without an earlier stall the minimum search begins here, at pass 100, from the best set and
    // not from wherever the last step landed.
    if (iteration == l1) g = b;
    long double step = 0.0L;
    err = evaluate(g);
    for (int j = 1; j <= g.count; ++j) {
      // The previous section has just moved, so the stored product has to be rebuilt before this
      // one is probed.
      probe.focus(g, j);
      FitSection& s = g.section[j];
      // Only coefficients that may move are listed. A first-order section has no den[1], and a
      // zero num[0] marks a high-pass section without a finite zero, whose double zero at the
      // origin must stay there.
      long double* params[3] = {&s.den[0], s.order == 2 ? &s.den[1] : nullptr,
                                s.numeratorDegree == 2 && s.num[0] != 0.0L ? &s.num[0] : nullptr};
      for (int which = 0; which < 3; ++which) {
        long double* p = params[which];
        if (p == nullptr) continue;
        const long double gain = g.gain;
        *p += probeStep;
        const long double ePlus = evaluateSection(g);
        *p -= 2.0L * probeStep;
        const long double eMinus = evaluateSection(g);
        *p += probeStep;
        // Both probes renormalised the gain; this puts g back to the set that err belongs to.
        g.gain = gain;
        const long double slope = (ePlus - eMinus) / (2.0L * probeStep);
        if (iteration < l1 && slope != 0.0L) {
          // Newton's step for a root of the error, which assumes that it can reach zero. Further
          // on, slope over curvature is Newton's step for a root of the slope, that is, an
          // extremum.
          step = err / slope;
        } else {
          const long double curvature = (ePlus + eMinus - 2.0L * err) / curvatureDivisor;
          // With zero curvature, step keeps the value used for the coefficient before, or 0 at the
          // start of the pass.
          if (curvature != 0.0L) step = slope / curvature;
        }
        // A step is held to a quarter of the coefficient: 4 can move only to somewhere between 3
        // and 5. One step therefore cannot change a coefficient's sign, however flat the slope.
        const long double bound = AbsL(*p) / 4.0L;
        step = MaxLL(-bound, MinLL(bound, step));
        *p -= step;
        if (which == 0) {
          // The Q limits depend on sqrt(den[0]), so moving den[0] can push an unchanged den[1]
          // outside them; holdQ has to follow here as well.
          s.den[0] = AbsL(s.den[0]);
          holdQ(s, limits.maxQ, limits.minQ);
        } else if (which == 1) {
          holdQ(s, limits.maxQ, limits.minQ);
        } else {
          s.num[0] = MaxLL(limits.z2min, MinLL(limits.z2max, s.num[0]));
        }
        err = evaluateSection(g);
        // The best set is recorded after each coefficient step, not once per pass, since a later
        // step in the same pass may make the error worse.
        if (err < best) {
          best = err;
          b = g;
          improved = true;
        }
      }
    }
  }
  // Reached when the starting cascade already meets stopError and the loop does not run; the start
  // is then the result.
  if (best == 1e300L) {
    best = err;
    b = g;
  }
  NormalizeFitGain(b, 1.0L, highPass);
  return {b, best, iteration};
}

// The low-pass prototype of the fitted cascade, gain 1 at DC.
poly2l fittedFunction(const FitCascade& b, bool highPass) {
  poly2l h(b.gain);
  for (int j = 1; j <= b.count; ++j) h *= MakePoly2l(numeratorOf(b.section[j]), denominatorOf(b.section[j]));
  if (highPass) {
    h = h.highPass();
    h.normalize();
    // Scales the numerator until both constant terms agree, so that H(0) = 1: with 2 over 5 the
    // factor is 2.5.
    if (h.numerator.c[0] != 0.0L && h.denominator.c[0] != 0.0L) {
      h.numerator *= h.denominator.c[0] / h.numerator.c[0];
    }
  }
  h.design.frequencyScale = 1.0;
  return h;
}

}  // namespace

CustomFitResult FitCustomMagnitudeTable(const CustomFitInput& input) {
  CustomFitResult result;
  // Order 20 is the most that ten second-order sections can hold.
  const int n = MaxInt(1, MinInt(input.order, 20));
  const long double unit = input.hertz ? twoPi : 1.0L;
  std::vector<long double> w, m;
  readTable(input, unit, w, m);
  if (w.empty()) {
    result.refusal = CustomFitRefusal::emptyTable;
    return result;
  }
  FitLimits limits;
  limits.maxQ = ParseEngValue(input.maxQText);
  limits.minQ = ParseEngValue(input.minQText);
  // Written as a negated comparison so that a NaN is refused too. Equal limits are accepted and
  // pin Q to one value.
  if (!(limits.maxQ > 0.0L) || !(limits.minQ > 0.0L) || limits.minQ > limits.maxQ) {
    result.refusal = CustomFitRefusal::qLimits;
    return result;
  }
  // One second-order section carries one zero frequency, so at most n / 2 can be placed. With nz =
  // 0 the zero limits are not checked at all.
  const int nz = input.transmissionZeros ? MaxInt(0, MinInt(ReadPlainInteger(input.zeroCountText), n / 2)) : 0;
  const long double zMinRaw = ParseEngValue(input.zeroMinText) * unit;
  const long double zMaxRaw = ParseEngValue(input.zeroMaxText) * unit;
  if (nz > 0 && (!(zMinRaw > 0.0L) || !(zMaxRaw > zMinRaw))) {
    result.refusal = CustomFitRefusal::zeroLimits;
    return result;
  }
  // The first row of the smallest and of the largest frequency.
  size_t lo = 0, hi = 0;
  for (size_t i = 1; i < w.size(); ++i) {
    if (w[i] < w[lo]) lo = i;
    if (w[i] > w[hi]) hi = i;
  }
  // The geometric mean centres the table on 1 on a logarithmic scale: extremes of 1 and 100 give
  // f0 = 10 and become 0.1 and 10. This keeps the coefficients near the size that the fixed
  // probeStep suits.
  const long double f0 = SqrtL(AbsL(w[lo] * w[hi]));
  for (long double& x : w) x /= f0;
  result.referenceFrequency = f0;
  // Equal levels at both ends, or a table of one row, count as a low pass.
  result.highPass = m[hi] > m[lo];

  // Squared because num[0] of a section s^2 + num[0] is the square of its zero frequency.
  limits.z2min = nz > 0 ? (zMinRaw / f0) * (zMinRaw / f0) : 0.0L;
  limits.z2max = nz > 0 ? (zMaxRaw / f0) * (zMaxRaw / f0) : 0.0L;
  result.start = startingCascade(n, input, result.highPass, nz, limits);

  const FitRun run = iterateFit(result.start, w, m, result.highPass, limits);
  result.iterations = run.iterations;
  result.best = run.best;
  result.error = run.error;
  result.function = fittedFunction(run.best, result.highPass);
  return result;
}

void FitCustomMagnitude(const DesignControlState& controls) {
  std::optional<morvane::BusyCursor> busy(std::in_place);
  CustomFitInput input;
  input.order = filterOrder;
  input.rows = controls.magnitudeRows;
  input.hertz = hertzUnits != 0;
  input.transmissionZeros = controls.transmissionZeros.checked;
  input.zeroCountText = controls.zeroCountText;
  input.zeroMinText = controls.zeroMinText;
  input.zeroMaxText = controls.zeroMaxText;
  input.maxQText = controls.maxQText;
  input.minQText = controls.minQText;
  input.gaussianCutOff.scaled = !standardCutOff;
  // Converts dB to a magnitude ratio; -6 gives about 0.501.
  input.gaussianCutOff.magnitude = Pow10L(static_cast<long double>(enteredCutOffAtten) / 20.0L);
  const CustomFitResult r = FitCustomMagnitudeTable(input);
  // The busy cursor has to go before a notice can appear and wait for the user.
  busy.reset();
  switch (r.refusal) {
    case CustomFitRefusal::emptyTable:
      // BuildDelayFamilyPrototype reads this flag after the call to decide whether the design may
      // proceed.
      protoFunction.valid = 0;
      morvane::ShowNotice("ERROR!", "Magnitude Table Is Empty", std::string("Enter a Frequency and Magnitude in Row 1"));
      return;
    case CustomFitRefusal::qLimits:
      protoFunction.valid = 0;
      morvane::ShowNotice("ERROR!", "Stage Q Limits Must Be Greater Than 0",
                   std::string("and Min Stage Q Not Above Max Stage Q"));
      return;
    case CustomFitRefusal::zeroLimits:
      protoFunction.valid = 0;
      morvane::ShowNotice("ERROR!", "Zero Frequencies Must Be Greater Than 0", std::string("and Zero Max Above Zero Min"));
      return;
    case CustomFitRefusal::none:
      break;
  }
  // The class flags change only after a successful fit, and exactly one of low pass and high pass
  // is set.
  bandPassClass = bandStopClass = diplexer1Class = diplexer2Class = 0;
  highPassClass = r.highPass ? 1 : 0;
  lowPassClass = r.highPass ? 0 : 1;
  passBandFrequency = static_cast<double>(r.referenceFrequency);
  protoFunction.numerator = r.function.numerator;
  protoFunction.denominator = r.function.denominator;
  protoFunction.design.frequencyScale = 1.0;
  protoFunction.valid = 1;
}
