#include "active/realisation.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "active/responseat.h"
#include "active/transferpolys.h"
#include "app/filtertype.h"
#include "numeric/mathl.h"

namespace {

long double referenceOf(const Actcir& c) {
  return c.design.referenceFrequency > 0.0 ? static_cast<long double>(c.design.referenceFrequency) : 1.0L;
}

long double samplePeriodOf(const Actcir& c) { return static_cast<long double>(c.design.samplePeriod); }

// The design's value at the angular frequency w: s = j w, or z = e^(j w T).
complexl designAt(const Actcir& c, const polyml& design, long double w) {
  if (!c.switched) return design.valueAt(complexl(0.0L, w));
  const long double T = samplePeriodOf(c);
  return design.valueAt(complexl(cosl(w * T), sinl(w * T)));
}

bool isConstant(const polys2l& s) { return s.numerator.degree == 0 && s.denominator.degree == 0; }

// A cascade of two sections or more (a constant final stage not counted) is scaled to peak
// at |Gain|.
bool peakScaled(const Actcir& c, const polyml& stages) {
  if (IsParallelForm(c) || c.ladderLowPass || c.ladderBandPass) return false;
  int sections = 0;
  for (int k = 1; k <= stages.count; ++k) sections += isConstant(stages.section[k]) ? 0 : 1;
  return sections >= 2;
}

// Whether each stage of the circuit stands for a section of its own (not so in a parallel
// form or a simulated ladder).
bool stagesHeldOneByOne(const Actcir& c) { return !(IsParallelForm(c) || c.ladderLowPass || c.ladderBandPass); }

// The first stage whose own function is not its gain times its section, at the frequencies;
// 0 when every stage realises its own or the stages are not held one by one.
int firstMissingStage(const Actcir& c, const polyml& circuitStages, const polyml& stages,
                      const std::vector<long double>& w, long double tolerance) {
  if (!stagesHeldOneByOne(c)) return 0;
  const int n = circuitStages.count < stages.count ? circuitStages.count : stages.count;
  for (int k = 1; k <= n; ++k) {
    const long double g = AbsL(c.stage[k].gain);
    for (long double x : w) {
      const complexl s = c.switched ? complexl(cosl(x * samplePeriodOf(c)), sinl(x * samplePeriodOf(c)))
                                    : complexl(0.0L, x);
      const long double want = g * Abs(stages.section[k].valueAt(s));
      const long double got = Abs(circuitStages.section[k].valueAt(s));
      if (!std::isfinite(got) || AbsL(got - want) > tolerance * (want > 1e-300L ? want : 1.0L)) return k;
    }
  }
  return 0;
}

// The first stage with a present element below zero or not finite (`infinite` says which);
// 0 when none.
int stageWithBadElement(const Actcir& c, bool* infinite = nullptr) {
  const int last = c.count + (c.noFinalStage ? 0 : 1);
  for (int k = 0; k <= last && k < Actcir::stageSlots; ++k) {
    const actstage& s = c.stage[k];
    for (int i = 0; i < actstage::slots; ++i) {
      const bool badR = s.hasR[i] && !(std::isfinite(s.R[i]) && s.R[i] >= 0.0L);
      const bool badC = s.hasC[i] && !(std::isfinite(s.C[i]) && s.C[i] > 0.0L);
      if (!badR && !badC) continue;
      if (infinite) *infinite = badR ? !std::isfinite(s.R[i]) : !std::isfinite(s.C[i]);
      return k;
    }
  }
  return 0;
}

// The constant the circuit is of the design where it is one real constant at every
// frequency the design does not nearly vanish at (within `tolerance` of the first); 0 when
// it is not.
long double constantRatio(const Actcir& circuit, const polyml& design, const std::vector<long double>& w,
                          long double level, long double floor, long double tolerance,
                          ActiveResponseWorkspace& work) {
  long double ratio = 0.0L;
  for (long double x : w) {
    const complexl want = designAt(circuit, design, x) * complexl(level, 0.0L);
    if (!(Abs(want) > floor)) continue;
    const complexl r = ActiveResponseAt(circuit, x, false, work) / want;
    if (!std::isfinite(r.re) || !std::isfinite(r.im)) return 0.0L;
    if (ratio == 0.0L) {
      if (AbsL(r.im) > tolerance * Abs(r)) return 0.0L;
      ratio = r.re;
    } else if (Abs(r - complexl(ratio, 0.0L)) > tolerance * AbsL(ratio)) {
      return 0.0L;
    }
  }
  return ratio;
}

}  // namespace

std::vector<long double> RealisationFrequencies(const Actcir& c) {
  const param& d = c.design;
  const long double W = referenceOf(c);
  std::vector<long double> w;
  if (d.lowPass) {
    for (long double x : {0.1L, 0.3L, 0.6L, 0.85L, 1.0L, 1.15L, 1.5L, 2.5L, 5.0L}) w.push_back(W * x);
  } else if (d.highPass) {
    for (long double x : {0.1L, 0.3L, 0.6L, 0.85L, 1.0L, 1.15L, 1.5L, 2.5L, 5.0L}) w.push_back(W / x);
  } else {
    for (long double x : {0.1L, 0.5L, 0.8L, 0.9L, 0.95L, 1.0L, 1.05L, 1.1L, 1.25L, 2.0L, 10.0L}) w.push_back(W * x);
    if (d.lowerEdge > 0.0) w.push_back(static_cast<long double>(d.lowerEdge));
    if (d.upperEdge > 0.0) w.push_back(static_cast<long double>(d.upperEdge));
  }
  if (c.switched && samplePeriodOf(c) > 0.0L) {
    const long double nyquist = std::numbers::pi_v<long double> / samplePeriodOf(c);
    std::vector<long double> kept;
    for (long double x : w)
      if (x < 0.9L * nyquist) kept.push_back(x);
    w = kept;
  }
  return w;
}

long double DesignPeak(const Actcir& c, const polyml& design) {
  const param& d = c.design;
  const long double W = referenceOf(c);
  long double lo = 0.05L * W, hi = 20.0L * W;
  if (d.lowPass) lo = 0.025L * W, hi = 2.0L * W;
  else if (d.bandPass) lo = 0.5L * static_cast<long double>(d.lowerEdge), hi = 2.0L * static_cast<long double>(d.upperEdge);
  constexpr int points = 1000;
  long double M = 0.0L;
  auto keep = [&M](complexl v) {
    const long double a = Abs(v);
    if (a > M) M = a;
  };
  if (c.switched) {
    keep(design.valueAt(complexl(-1.0L, 0.0L)));
    keep(design.valueAt(complexl(1.0L, 0.0L)));
  } else {
    keep(design.valueAt(complexl(0.0L, 0.0L)));
    keep(design.valueAt(complexl(0.0L, 1e20L * W)));
  }
  const long double logLo = logl(lo), step = (logl(hi) - logLo) / points;
  if (c.switched) {
    for (int k = 0; k < points; ++k) keep(designAt(c, design, expl(logLo + k * step)));
    return M;
  }
  // On the axis the values come in one batch, which packs the set once instead of once a
  // point; a batch value is valueAt's at the same s = j w, bit for bit. A frequency that
  // came to 0 is not on valueAt's axis path, and takes valueAt itself.
  std::vector<long double> w(points);
  std::vector<complexl> values(points);
  for (int k = 0; k < points; ++k) w[k] = expl(logLo + k * step);
  design.valuesOnAxis(w, values);
  for (int k = 0; k < points; ++k) keep(w[k] != 0.0L ? values[k] : design.valueAt(complexl(0.0L, w[k])));
  return M;
}

namespace {

// The largest miss of the circuit's ideal response against `want` over the frequencies,
// relative to the larger of |want| and `floor`; infinite when a value is not finite.
template <typename Want>
long double worstMiss(const Actcir& circuit, const std::vector<long double>& w, long double floor, Want want,
                      ActiveResponseWorkspace& work) {
  long double worst = 0.0L;
  for (long double x : w) {
    const complexl v = want(x);
    const long double scale = Abs(v) > floor ? Abs(v) : floor;
    const long double miss = Abs(ActiveResponseAt(circuit, x, false, work) - v) / (scale > 0.0L ? scale : 1.0L);
    if (!std::isfinite(miss)) return HUGE_VALL;
    if (miss > worst) worst = miss;
  }
  return worst;
}

// The positive-SAB notch test: a second-order section whose zero's squared frequency lies
// within 1 % of its pole's, its zero off the pole frequency.
bool nearNotch(const actstage& s, const polys2l& sec) {
  const polysl &n = sec.numerator, &d = sec.denominator;
  if (s.type != stageType(ActiveStageType::PositiveSab) || n.degree != 2 || d.degree != 2) return false;
  if ((n.c[1] == 0.0L && s.twinT) || n.c[0] == 0.0L || d.c[0] == 0.0L || d.c[2] == 0.0L) return false;
  const long double ratio = AbsL((n.c[0] / d.c[0]) / (n.c[2] / d.c[2]));
  return AbsL(1.0L - ratio) < 0.01L && ratio != 1.0L;
}

bool proportional(const polysl& a, const polysl& b) {
  if (a.degree != b.degree || a.c[a.degree] == 0.0L || b.c[b.degree] == 0.0L) return false;
  for (int i = 0; i <= a.degree; ++i) {
    const long double x = a.c[i] / a.c[a.degree], y = b.c[i] / b.c[b.degree];
    if (AbsL(x - y) > 1e-12L * (AbsL(x) + AbsL(y))) return false;
  }
  return true;
}

// The shown circuit held again with the positive-SAB approximations allowed for (the header
// says how); `r` becomes realised, with the approximations named, when that meets the design.
void allowForApproximations(const Actcir& circuit, const polyml& design, const polyml* stages, long double level,
                            long double floor, const std::vector<long double>& w, long double tolerance,
                            RealisationCheck& r, ActiveResponseWorkspace& work) {
  auto approximated = std::make_unique<polyml>(design);
  std::vector<int> notches;
  if (stages != nullptr && !IsParallelForm(circuit))
    for (int k = 1; k <= circuit.count && k <= stages->count; ++k) {
      const polys2l& sec = stages->section[k];
      if (!nearNotch(circuit.stage[k], sec)) continue;
      for (int j = 1; j <= approximated->count; ++j) {
        polys2l& t = approximated->section[j];
        if (!proportional(t.numerator, sec.numerator) || !proportional(t.denominator, sec.denominator)) continue;
        t.numerator.c[0] = t.numerator.c[2] * t.denominator.c[0] / t.denominator.c[2];
        notches.push_back(k);
        break;
      }
    }
  auto restored = std::make_unique<Actcir>(circuit);
  std::vector<int> leftOut;
  for (int k = 1; k <= circuit.count && k < Actcir::stageSlots; ++k) {
    actstage& s = restored->stage[k];
    bool any = false;
    for (int i = 0; i < actstage::slots; ++i) {
      if (s.leftOutR[i]) s.hasR[i] = any = true;
      if (s.leftOutC[i]) s.hasC[i] = any = true;
    }
    if (any) leftOut.push_back(k);
  }
  if (notches.empty() && leftOut.empty()) return;
  const long double missed = worstMiss(
      *restored, w, floor, [&](long double x) { return designAt(circuit, *approximated, x) * complexl(level, 0.0L); },
      work);
  if (!(missed <= tolerance)) return;
  r.realised = true;
  r.notchAtPole = notches;
  r.putBack = leftOut;
}

}  // namespace

void PutBackLeftOutElements(Actcir& c) {
  for (actstage& s : c.stage)
    for (int i = 0; i < actstage::slots; ++i) {
      if (s.leftOutR[i]) s.hasR[i] = true;
      if (s.leftOutC[i]) s.hasC[i] = true;
      s.leftOutR[i] = s.leftOutC[i] = false;
    }
}

RealisationCheck CheckRealisation(const Actcir& c, const polyml& design, long double gain, const polyml* stages,
                                  long double tolerance) {
  RealisationCheck r;
  // The ideal response: the record is only read, with its op-amp model switched off.
  std::unique_ptr<Actcir> copy;
  const Actcir* circuit = &c;
  if (c.realOpAmps) {
    copy = std::make_unique<Actcir>(c);
    copy->realOpAmps = false;
    circuit = copy.get();
  }
  bool complete = true;
  const polyml circuitStages = ActiveTransferPolys(*circuit, &complete);
  const bool scaled = peakScaled(*circuit, circuitStages);
  const long double M = DesignPeak(*circuit, design);
  long double level = scaled ? (M != 0.0L ? gain / M : 0.0L) : gain;
  const long double floor = 1e-5L * AbsL(level) * M;
  const std::vector<long double> w = RealisationFrequencies(*circuit);
  ActiveResponseWorkspace work;  // the check's points, an ideal ladder's systems among them
  // Without "Final Gain Stage" a cascade whose stages invert an odd number of times has no
  // stage to turn its output back: it gives the design's response inverted. A delay design
  // of odd order N with (N - 1)/2 odd is built inverted on purpose.
  const bool delaySign = c.design.filterType == filterTypeCode(FilterType::Delay) && c.design.filterOrder % 2 == 1;
  if ((!c.finalGain || delaySign) && !w.empty()) {
    const complexl ratio = ActiveResponseAt(*circuit, w.front(), false, work) / designAt(*circuit, design, w.front());
    if (ratio.re * level < 0.0L) level = -level;
  }
  r.worst = worstMiss(
      *circuit, w, floor, [&](long double x) { return designAt(*circuit, design, x) * complexl(level, 0.0L); }, work);
  const bool peakKnown = M > 0.0L && std::isfinite(M);
  r.realised = std::isfinite(r.worst) && r.worst <= tolerance && peakKnown;
  if (!r.realised && peakKnown) allowForApproximations(*circuit, design, stages, level, floor, w, tolerance, r, work);
  // What a miss is, for the refusal to say: an element first (a circuit that meets its
  // design with a negative or infinite element misses it too), then the whole response,
  // then a stage that misses its section, and last the stages' product.
  bool infinite = false;
  const int bad = stageWithBadElement(c, &infinite);
  if (r.realised && bad == 0) return r;
  r.realised = false;
  if (bad > 0) {
    r.badElement = true;
    r.stage = bad;
    r.miss = infinite ? RealisationMiss::InfiniteElement : RealisationMiss::NegativeElement;
    return r;
  }
  const int missing = stages != nullptr && complete ? firstMissingStage(*circuit, circuitStages, *stages, w, tolerance) : 0;
  r.stage = missing > 0 ? missing : 1;
  if (!std::isfinite(r.worst)) {
    r.miss = RealisationMiss::NotFinite;
    return r;
  }
  const long double ratio = peakKnown ? constantRatio(*circuit, design, w, level, floor, 1e-6L, work) : 0.0L;
  if (ratio != 0.0L && AbsL(ratio + 1.0L) <= 1e-6L) {
    r.miss = RealisationMiss::Inverted;
  } else if (ratio != 0.0L && AbsL(ratio - 1.0L) > 1e-6L) {
    // A ratio within the constancy it was measured to is no level miss but a response
    // that misses by less than that.
    r.miss = RealisationMiss::Level;
    r.levelRatio = ratio;
  } else {
    const bool heldOneByOne = stages != nullptr && complete && stagesHeldOneByOne(*circuit);
    r.miss = missing > 0 ? RealisationMiss::StageSection
                         : heldOneByOne ? RealisationMiss::Combined : RealisationMiss::Response;
  }
  return r;
}
