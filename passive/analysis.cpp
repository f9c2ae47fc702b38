#include "passive/analysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/doubletrust.h"
#include "passive/analysiskernel.h"

#include "passive/elementmodels.h"
#include "passive/ladderslots.h"
#include "passive/position.h"
#include "passive/sections.h"

namespace {

// z w / (z + w), 0 when either is 0; a zero sum is read as 1e-300 (a tank at resonance).
complexl GuardedParallel(const complexl& z, const complexl& w) {
  if (z == 0.0L || w == 0.0L) return complexZero;
  return GuardedDivide(z * w, z + w);
}

// An equaliser network holding no inductance and no capacitance has not been designed: it
// stands for no network at all (it would otherwise short the load).
bool EmptyNetwork(const circuit& c, int stage) {
  const long double* v = c.equalizerStages[stage].value;
  return v[0] == 0.0L && v[1] == 0.0L && v[2] == 0.0L && v[3] == 0.0L;
}

enum class Compensation { none, series, shunt, bridgedT };

Compensation CompensationOf(const circuit& c) {
  if (!c.equalizerShown) return Compensation::none;
  if (c.ampEquSeries && c.ampEquShunt)
    return EmptyNetwork(c, 3) || EmptyNetwork(c, 4) ? Compensation::none : Compensation::bridgedT;
  if (c.ampEquSeries) return EmptyNetwork(c, 1) ? Compensation::none : Compensation::series;
  if (c.ampEquShunt) return EmptyNetwork(c, 0) ? Compensation::none : Compensation::shunt;
  return Compensation::none;
}

// The series equaliser: R across up to two series LC branches; the lower leg's twin is gated
// by the main network's branch marks.
complexl SeriesEqualizer(const circuit& c, int stage, const long double* gate, long double w) {
  const long double* v = c.equalizerStages[stage].value;
  const unsigned char lossless = c.resistiveAnalysis;
  complexl z(v[14], 0.0L);
  for (int b = 0; b < 2; ++b)
    if (gate[12 + b] != 0.0L)
      z.parallel(CapacitorImpedance(v[2 + b], v[10 + b], 0.0L, 0.0L, w, lossless) +
                 InductorImpedance(v[b], v[8 + b], 0.0L, 0.0L, w, lossless));
  return z;
}

// The shunt equaliser: R in series with up to two tanks.
complexl ShuntEqualizer(const circuit& c, long double w) {
  const long double* v = c.equalizerStages[0].value;
  const unsigned char lossless = c.resistiveAnalysis;
  complexl z(v[14], 0.0L);
  for (int b = 0; b < 2; ++b)
    if (v[12 + b] != 0.0L)
      z += GuardedParallel(InductorImpedance(v[b], v[8 + b], 0.0L, 0.0L, w, lossless),
                           CapacitorImpedance(v[2 + b], v[10 + b], 0.0L, 0.0L, w, lossless));
  return z;
}

complexl LoadImpedance(const circuit& c, long double w) {
  if (c.load.last >= 0 && !c.resistiveAnalysis) return LoadImpedanceAt(c, w);
  return complexl(c.loadOhms, 0.0L);
}

complexl SourceImpedance(const circuit& c, long double w) {
  if (c.source.last >= 0 && !c.resistiveAnalysis) return SourceImpedanceAt(c, w);
  return complexl(c.sourceOhms + (c.balanced ? c.balancedSourceResistance : 0.0L), 0.0L);
}

// What the ladder sees at its load end, and what the compensation leaves of the load
// voltage: the series equaliser's share (zc) or the bridged T's ratio (rc).
struct LoadEnd {
  complexl z;
  Compensation kind = Compensation::none;
  complexl zc;
  complexl rc = complexOne;
};

LoadEnd TerminatedLoad(const circuit& c, int n, long double w, const complexl& zl) {
  LoadEnd end;
  end.z = zl;
  end.kind = CompensationOf(c);
  const long double* main = c.equalizerStages[1].value;
  switch (end.kind) {
    case Compensation::series:
      end.zc = SeriesEqualizer(c, 1, main, w);
      if (c.balanced) end.zc += SeriesEqualizer(c, 2, main, w);
      end.z = zl + end.zc;
      break;
    case Compensation::shunt: end.z = GuardedParallel(end.z, ShuntEqualizer(c, w)); break;
    case Compensation::bridgedT: end.z = SectionResponseAt(c, n, w, zl, end.rc); break;
    case Compensation::none: break;
  }
  return end;
}

bool LatticeEndsAt(const LadderSlots& s, int i) {
  return i > 2 && s.arm(i) == 0 && s.series(i - 1) && s.twin(i - 1) && s.coupling(i) < 0;
}
bool BridgedTEndsAt(const LadderSlots& s, int i) {
  return i > 2 && s.bridged(i - 2) && s.link(i - 2) == 0;
}

// A shunt LC arm at i - 1 includes its linked partner at i.
int SkipLinkedPartner(const LadderSlots& s, int i) {
  if (i > 1 && s.link(i) < 0 && s.kind(i - 1) == 3 && s.arm(i - 1) == 0) return i - 1;
  return i;
}

// The coil of a two-position series LC is evaluated with its capacitor at i - 1.
int SkipSeriesPartner(const LadderSlots& s, int i) {
  if (i > 1 && s.bridged(i - 1) && s.link(i) < 0 && s.series(i - 1)) return i - 1;
  return i;
}

complexl JoinJunction(const circuit& c, const circuit& second, long double w, complexl z) {
  z = GuardedParallel(z, ChannelImpedanceAt(second, second, second, w, false));
  if (c.junctionResonators) {
    if (c.branch1.flags[0]) z = GuardedParallel(z, PositionImpedanceAt(c, -1, w));
    if (c.design.diplexer2 && c.branch2.flags[0])
      z = GuardedParallel(z, PositionImpedanceAt(c, -2, w));
  }
  return z;
}

// How a position's impedance is found at each frequency: the common elements straight
// from their loss models, any other through the position's full model.
enum class Form : unsigned char { coil, capacitor, resistor, general };

// One step of the walk from the load end: a new series group, a section, an element in
// series or one across.
enum class Move : unsigned char { group, section, series, shunt };

struct Step {
  Move op;
  Form form;
  int position;
  long double value;  // the element's value (the resistance, the twin's part included)
  long double q;
};

Form FormOf(const LadderSlots& s, int i, bool series) {
  if (s.kind(i) == 2) return Form::resistor;
  // a shunt arm between coupled coils carries the mutual term
  if (!series && i > 1 && i < s.count() && s.coupling(i - 1) > 0 && s.coupling(i + 1) < 0)
    return Form::general;
  if (s.kind(i) == 1) return series && (s.twin(i) || s.coupling(i) != 0) ? Form::general : Form::coil;
  if (s.kind(i) == 0) {
    const bool bridgedPair = s.bridged(i) && s.link(i) > 0 && series && s.bridgeKind(i) == 2 && s.inside(i + 1);
    return bridgedPair || (series && s.twin(i)) ? Form::general : Form::capacitor;
  }
  return Form::general;
}

Step ElementStep(const LadderSlots& s, Move op, int i) {
  const circuit& c = s.record();
  Step step{op, FormOf(s, i, op == Move::series), i, c.value[i], c.q[i]};
  if (step.form == Form::resistor && op == Move::series && s.twin(i)) step.value += c.twin.value[i];
  return step;
}

complexl ImpedanceOf(const circuit& c, const Step& step, long double w, unsigned char lossless) {
  switch (step.form) {
    case Form::coil: return InductorImpedance(step.value, step.q, 0.0L, 0.0L, w, lossless);
    case Form::capacitor: return CapacitorImpedance(step.value, step.q, 0.0L, 0.0L, w, lossless);
    case Form::resistor: return complexl(step.value, 0.0L);
    case Form::general: break;
  }
  return PositionImpedanceAt(c, step.position, w);
}

// The walk of a ladder from its load end, which depends on its slots alone: found once
// for a sweep, then taken at every frequency. Series groups are counted from the load
// end; a group's series impedance is the voltage ratio of a section when the group is one.
struct Walk {
  Step steps[2 * circuit::slotCount];
  int count = 0;
  bool seriesFirst = false;  // position 1 lies in series
  bool diplexer = false;
  bool voltageSource = false;
};

void FindWalk(const circuit& c, Walk& walk) {
  const LadderSlots s(c);
  const int n = s.count();
  walk.count = 0;
  for (int i = n; i >= 1; --i) {
    i = SkipLinkedPartner(s, i);
    const bool latticeEnd = LatticeEndsAt(s, i);
    const bool sectionEnd = latticeEnd || BridgedTEndsAt(s, i);
    if (s.series(i) || latticeEnd) {
      if (s.arm(i + 1) == 0 || (s.bridged(i + 1) && s.link(i + 1) == 0) || sectionEnd)
        walk.steps[walk.count++] = Step{Move::group, Form::general, i, 0.0L, 0.0L};
      if (sectionEnd) {
        walk.steps[walk.count++] = Step{Move::section, Form::general, i - 2, 0.0L, 0.0L};
        i -= 2;
      } else {
        i = SkipSeriesPartner(s, i);
        walk.steps[walk.count++] = ElementStep(s, Move::series, i);
      }
    } else {
      walk.steps[walk.count++] = ElementStep(s, Move::shunt, i);
    }
  }
  walk.seriesFirst = s.series(1);
  walk.diplexer = IsDiplexerChannel(c);
  walk.voltageSource = c.sourceKind == 'V';
}

complexl ResponseOnWalk(const circuit& c, const circuit& second, const Walk& walk, long double w) {
  // a[g]: the impedance of the rest of the circuit at the node on the load side of group
  // g + 1; b[g]: the series impedance of group g, or the voltage ratio of a section when
  // ratio[g] is set. One group per position at most, and the source's.
  complexl a[circuit::slotCount + 1];
  complexl b[circuit::slotCount + 1];
  bool ratio[circuit::slotCount + 1];
  const unsigned char lossless = c.resistiveAnalysis;
  const complexl zl = LoadImpedance(c, w);
  const complexl zs = SourceImpedance(c, w);
  const LoadEnd end = TerminatedLoad(c, LadderSlots(c).count(), w, zl);
  complexl z = end.z;
  int depth = 0;
  b[0] = complexZero;
  ratio[0] = false;
  for (int k = 0; k < walk.count; ++k) {
    const Step& step = walk.steps[k];
    switch (step.op) {
      case Move::group:
        a[depth] = z;
        ++depth;
        b[depth] = complexZero;
        ratio[depth] = false;
        break;
      case Move::section: {
        complexl r;
        z = SectionResponseAt(c, step.position, w, z, r);
        b[depth] = r;
        ratio[depth] = true;
        break;
      }
      case Move::series: {
        const complexl e = ImpedanceOf(c, step, w, lossless);
        // An open series branch (a lossless tank at its resonance) lets nothing through;
        // carried as a large impedance through many such tanks it would end in 0/0.
        if (IsOpen(e)) return complexZero;
        z += e;
        b[depth] += e;
        break;
      }
      case Move::shunt: z = Parallel(z, ImpedanceOf(c, step, w, lossless)); break;
    }
  }
  if (walk.diplexer) z = JoinJunction(c, second, w, z);
  if (walk.voltageSource) {
    if (walk.seriesFirst && !walk.diplexer && !ratio[depth]) {
      b[depth] += zs;
    } else {
      a[depth] = z;
      if (zs != 0.0L) {
        ++depth;
        b[depth] = zs;
        ratio[depth] = false;
      }
    }
  } else if (zs != 0.0L) {
    z = Parallel(z, zs);
  }
  complexl h = walk.voltageSource ? complexOne : z;
  for (int g = depth; g >= 1; --g)
    h *= ratio[g] ? b[g] : GuardedDivide(a[g - 1], a[g - 1] + b[g]);
  if (!walk.voltageSource) h = GuardedDivide(h, zl);
  if (end.kind == Compensation::series) h *= GuardedDivide(zl, zl + end.zc);
  else if (end.kind == Compensation::bridgedT) h *= end.rc;
  return h;
}

bool Positive(long double x) { return x >= doubletrust::packedValueFloor && x <= doubletrust::packedValueCeiling; }
bool Ordinary(long double x) { return x == 0.0L || Positive(x); }

// A coil's impedance over w, wL/Q + j wL, and a capacitor's times w, its Q across.
complexl CoilFactor(long double l, long double q) { return complexl(q != 0.0L ? l / q : 0.0L, l); }
complexl CapacitorFactor(long double c, long double q) {
  if (q == 0.0L) return complexl(0.0L, -1.0L / c);
  return complexl(q / (1.0L + q * q) / c, -(q * q) / (1.0L + q * q) / c);
}

// The element of a step as the double kernel takes it; false where it cannot.
bool PackElement(const circuit& c, const LadderSlots& s, const Step& step, bool lossless,
                 analysiskernel::Step& out) {
  const auto q = [lossless](long double x) { return lossless ? 0.0L : x; };
  const auto set = [&out](int k, const complexl& v) {
    double* part = k == 0 ? &out.c0r : (k == 1 ? &out.c1r : &out.c2r);
    part[0] = static_cast<double>(v.re);
    part[1] = static_cast<double>(v.im);
  };
  const int i = step.position;
  const bool series = step.op == Move::series;
  out.admittance = false;
  out.c0r = out.c0i = out.c1r = out.c1i = out.c2r = out.c2i = 0.0;
  switch (step.form) {
    case Form::resistor:
      set(0, complexl(step.value, 0.0L));
      return Positive(step.value);
    case Form::coil:
      set(1, CoilFactor(step.value, q(step.q)));
      return Positive(step.value) && Ordinary(q(step.q));
    case Form::capacitor:
      set(2, CapacitorFactor(step.value, q(step.q)));
      return Positive(step.value) && Ordinary(q(step.q));
    case Form::general: break;
  }
  // A resonator: its coil and capacitor in series across the line, or a tank in the line.
  if (s.kind(i) != 3 || !s.inside(i)) return false;
  const long double l = c.resonatorL[i], cap = c.resonatorC[i], r = lossless ? 0.0L : c.resonatorR[i];
  const long double lq = q(c.resonatorLQ[i]), cq = q(c.resonatorCQ[i]);
  if (!Ordinary(l) || !Ordinary(cap) || !Ordinary(r) || !Ordinary(lq) || !Ordinary(cq) || (l == 0.0L && cap == 0.0L))
    return false;
  if (series) {
    if (s.twin(i)) return false;
    out.admittance = true;
    if (r != 0.0L) set(0, complexl(1.0L / r, 0.0L));
    if (cap != 0.0L) set(1, 1.0L / CapacitorFactor(cap, cq));
    if (l != 0.0L) set(2, 1.0L / CoilFactor(l, lq));
    return true;
  }
  const bool mutual = i > 1 && i < s.count() && s.coupling(i - 1) > 0 && s.coupling(i + 1) < 0;
  if (mutual || (s.link(i) > 0 && s.inside(i + 1))) return false;
  if (r != 0.0L) set(0, complexl(r, 0.0L));
  if (l != 0.0L) set(1, CoilFactor(l, lq));
  if (cap != 0.0L) set(2, CapacitorFactor(cap, cq));
  return true;
}

// The walk in the double kernel's form; false where the kernel cannot hold it: anything
// but resistors, coils, capacitors and resonators of positive values between resistive
// terminations (no compensation, no sections, no diplexer junction).
bool PackLadder(const circuit& c, const Walk& walk, analysiskernel::Ladder& ladder) {
  using Op = analysiskernel::Op;
  if (walk.diplexer || CompensationOf(c) != Compensation::none) return false;
  if (!c.resistiveAnalysis && (c.load.last >= 0 || c.source.last >= 0)) return false;
  const long double rs = SourceImpedance(c, 1.0L).re, rl = c.loadOhms;
  if (!Ordinary(rs) || !Positive(rl)) return false;
  const LadderSlots s(c);
  const bool lossless = c.resistiveAnalysis != 0;
  ladder.count = 0;
  for (int k = 0; k < walk.count; ++k) {
    const Step& step = walk.steps[k];
    analysiskernel::Step& out = ladder.steps[ladder.count++];
    if (step.op == Move::section) return false;
    if (step.op == Move::group) {
      out = {Op::group, false, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
      continue;
    }
    if (!PackElement(c, s, step, lossless, out)) return false;
    out.op = step.op == Move::series ? Op::series : Op::shunt;
  }
  ladder.sourceOhms = static_cast<double>(rs);
  ladder.loadOhms = static_cast<double>(rl);
  ladder.voltageSource = walk.voltageSource;
  return true;
}

}  // namespace

bool IsDiplexerChannel(const circuit& c) { return c.design.diplexer1 || c.design.diplexer2; }

complexl CircuitResponseAt(const circuit& c, const circuit& second, const circuit& /*third*/,
                           long double w) {
  Walk walk;
  FindWalk(c, walk);
  return ResponseOnWalk(c, second, walk, w);
}

void CircuitResponseSweep(const circuit& c, const circuit& second, const circuit& /*third*/,
                          std::span<const long double> w, std::span<complexl> out) {
  Walk walk;
  FindWalk(c, walk);
  for (std::size_t i = 0; i < w.size() && i < out.size(); ++i) out[i] = ResponseOnWalk(c, second, walk, w[i]);
}

complexl ChannelImpedanceAt(const circuit& c, const circuit& second, const circuit& /*third*/,
                            long double w, bool join) {
  const LadderSlots s(c);
  const int n = s.count();
  complexl z = TerminatedLoad(c, n, w, LoadImpedance(c, w)).z;
  for (int i = n; i >= 1; --i) {
    i = SkipLinkedPartner(s, i);
    if (LatticeEndsAt(s, i) || BridgedTEndsAt(s, i)) i -= 2;
    const bool sectionStart =
        (s.bridged(i) && s.link(i) == 0) ||
        (i < n - 1 && s.arm(i) == 0 && s.series(i + 1) && s.twin(i + 1) && s.coupling(i) > 0);
    if (sectionStart) {
      complexl r;
      z = SectionResponseAt(c, i, w, z, r);
    } else if (s.series(i)) {
      i = SkipSeriesPartner(s, i);
      z += PositionImpedanceAt(c, i, w);
    } else {
      z = Parallel(z, PositionImpedanceAt(c, i, w));
    }
  }
  if (join && IsDiplexerChannel(c)) z = JoinJunction(c, second, w, z);
  return z;
}

bool CircuitResponseDoubleKernel(const circuit& c, const double* w, int n, double* re, double* im,
                                 unsigned char* sure) {
  Walk walk;
  FindWalk(c, walk);
  analysiskernel::Ladder ladder;
  if (!PackLadder(c, walk, ladder)) return false;
  analysiskernel::LadderResponseDouble(ladder, w, n, re, im, sure);
  return true;
}

int CircuitResponseSweepDouble(const circuit& c, const circuit& second, const circuit& /*third*/,
                               std::span<const long double> w, std::span<complexl> out, bool delayPairs) {
  Walk walk;
  FindWalk(c, walk);
  const std::size_t n = std::min(w.size(), out.size());
  analysiskernel::Ladder ladder;
  if (!PackLadder(c, walk, ladder)) {
    for (std::size_t i = 0; i < n; ++i) out[i] = ResponseOnWalk(c, second, walk, w[i]);
    return static_cast<int>(n);
  }
  std::vector<double> x(n), re(n), im(n);
  std::vector<unsigned char> sure(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(w[i]);
  analysiskernel::LadderResponseDouble(ladder, x.data(), static_cast<int>(n), re.data(), im.data(), sure.data());
  if (delayPairs) {
    // The difference delay divides the turn between a pair's two values by their small
    // step: a turn below this is taken from long-double values.
    constexpr long double turnLimit = doubletrust::pairTurnLimitExtended;
    for (std::size_t i = 0; i + 1 < n; i += 2) {
      const long double ar = re[i], ai = im[i], br = re[i + 1], bi = im[i + 1];
      const long double cross = ar * bi - ai * br, size = (fabsl(ar) + fabsl(ai)) * (fabsl(br) + fabsl(bi));
      if (!(fabsl(cross) >= turnLimit * size)) sure[i] = sure[i + 1] = 0;
    }
  }
  int longDouble = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (sure[i]) {
      out[i] = complexl(re[i], im[i]);
    } else {
      out[i] = ResponseOnWalk(c, second, walk, w[i]);
      ++longDouble;
    }
  }
  return longDouble;
}
