#include "passive/analysis.h"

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

}  // namespace

bool IsDiplexerChannel(const circuit& c) { return c.design.diplexer1 || c.design.diplexer2; }

complexl CircuitResponseAt(const circuit& c, const circuit& second, const circuit& /*third*/,
                           long double w) {
  // Series groups counted from the load end: a[g] is the impedance of the rest of the
  // circuit at the node on the load side of group g + 1; b[g] the series impedance of group
  // g, or the voltage ratio of a section when ratio[g] is set. One group per position at
  // most, and the source's.
  static complexl a[circuit::slotCount];
  static complexl b[circuit::slotCount];
  static bool ratio[circuit::slotCount];

  const LadderSlots s(c);
  const int n = s.count();
  const complexl zl = LoadImpedance(c, w);
  const complexl zs = SourceImpedance(c, w);
  const LoadEnd end = TerminatedLoad(c, n, w, zl);
  complexl z = end.z;
  int depth = 0;
  b[0] = complexZero;
  ratio[0] = false;
  for (int i = n; i >= 1; --i) {
    i = SkipLinkedPartner(s, i);
    const bool latticeEnd = LatticeEndsAt(s, i);
    const bool sectionEnd = latticeEnd || BridgedTEndsAt(s, i);
    if (s.series(i) || latticeEnd) {
      if (s.arm(i + 1) == 0 || (s.bridged(i + 1) && s.link(i + 1) == 0) || sectionEnd) {
        a[depth] = z;
        ++depth;
        b[depth] = complexZero;
        ratio[depth] = false;
      }
      if (sectionEnd) {
        complexl r;
        z = SectionResponseAt(c, i - 2, w, z, r);
        b[depth] = r;
        ratio[depth] = true;
        i -= 2;
      } else {
        i = SkipSeriesPartner(s, i);
        const complexl e = PositionImpedanceAt(c, i, w);
        z += e;
        b[depth] += e;
      }
    } else {
      z = Parallel(z, PositionImpedanceAt(c, i, w));
    }
  }
  const bool diplexer = IsDiplexerChannel(c);
  if (diplexer) z = JoinJunction(c, second, w, z);
  const bool voltageSource = c.sourceKind == 'V';
  if (voltageSource) {
    if (s.series(1) && !diplexer && !ratio[depth]) {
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
  complexl h = voltageSource ? complexOne : z;
  for (int g = depth; g >= 1; --g)
    h *= ratio[g] ? b[g] : GuardedDivide(a[g - 1], a[g - 1] + b[g]);
  if (!voltageSource) h = GuardedDivide(h, zl);
  if (end.kind == Compensation::series) h *= GuardedDivide(zl, zl + end.zc);
  else if (end.kind == Compensation::bridgedT) h *= end.rc;
  return h;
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
