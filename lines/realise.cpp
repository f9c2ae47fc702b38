#include "lines/realise.h"

#include <algorithm>
#include <cmath>

#include "lines/medium.h"
#include "lines/stubpairs.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "os/host.h"

namespace {

struct Losses {
  long double q, seriesLoss, parallelLoss;
};

void GiveLosses(tstub& s, const Losses& l) {
  s.q = l.q;
  s.seriesLoss = l.seriesLoss;
  s.parallelLoss = l.parallelLoss;
}

void GiveBothLosses(tstub& s, const Losses& cap, const Losses& ind) {
  s.capacitorQ = cap.q;
  s.inductorQ = ind.q;
  s.capacitorSeriesLoss = cap.seriesLoss;
  s.inductorSeriesLoss = ind.seriesLoss;
  s.capacitorParallelLoss = cap.parallelLoss;
  s.inductorParallelLoss = ind.parallelLoss;
}

// Positions k and k+1 exchange every entry (segments and stubs included).
void ShiftDown(transline& t, int p) {
  for (int j = 0; j < transline::variantCount; ++j) t.stubs[j][p] = t.stubs[j][p + 1];
  t.coupling[p] = t.coupling[p + 1];
  t.equalizerMember[p] = t.equalizerMember[p + 1];
  t.group[p] = t.group[p + 1];
  t.balancedPresent[p] = t.balancedPresent[p + 1];
  t.pairMerged[p] = t.pairMerged[p + 1];
  t.balancedSegments[p] = t.balancedSegments[p + 1];
}

// The values a line record takes from the circuit it realises.
void copyCircuitRecord(transline& t, const circuit& c) {
  t.design = c.design;
  t.sourceKind = c.sourceKind;
  t.transmissionZeroCount = c.transmissionZeroCount;
  t.filterNumber = c.filterNumber;
  t.balanced = c.balanced;
  t.firstElementAbsorbed = c.firstElementAbsorbed;
  t.firstPosition = c.firstPosition;
  t.lineFlag = c.lineFlag;
  t.sourceOhms = static_cast<double>(c.sourceOhms);
  t.balancedSourceOhms = static_cast<double>(c.balancedSourceResistance);
  t.loadOhms = static_cast<double>(c.loadOhms);
  t.source = c.source;
  t.load = c.load;
  t.loadZDefinition = c.loadZDefinition;
  t.sourceZDefinition = c.sourceZDefinition;
  t.loadJXDefinition = c.loadJXDefinition;
  t.sourceJXDefinition = c.sourceJXDefinition;
}

// The stubs' electrical lengths at the reference frequency wr and the losses they carry.
struct StubMaker {
  long double wr, la, tanTheta, sinTheta, quarterWave;
  Losses cap, ind;

  void open(tstub& s, long double capacitance) const {
    s.shorted = 0;
    s.z0 = tanTheta / (capacitance * wr);
    s.value = capacitance;
    GiveLosses(s, cap);
  }
  void shorted(tstub& s, long double inductance) const {
    s.shorted = 1;
    s.z0 = inductance * wr / tanTheta;
    s.value = inductance;
    GiveLosses(s, ind);
  }
  void resonator(tstub& s, bool isShorted, long double w0, long double l, long double cv) const {
    s.shorted = isShorted;
    s.length = quarterWave / w0;
    s.z0 = (pi / 4.0L) * w0 * l;
    s.capacitanceValue = cv;
    s.inductanceValue = l;
    GiveBothLosses(s, cap, ind);
    s.wholeResonator = 1;
  }
};

// The frequencies at which the losses of stubs first..first+3 of position k (element i)
// are stated; a grouped pair states them at its resonance.
void setStubQFrequencies(transline& t, int i, int k, int first, const long double* values, const long double* qf) {
  auto& st = t.stubs;
  if (t.group[k] < 0 && i > 1) {
    const long double w = 1.0L / SqrtL(AbsL(values[i - 1] * values[i]));
    if (k >= 1) st[first][k - 1].qFrequency = st[first + 1][k - 1].qFrequency = w;
    st[first][k].qFrequency = st[first + 1][k].qFrequency = w;
    st[first + 2][k].qFrequency = st[first + 3][k].qFrequency = qf[i];
  } else {
    for (int j = first; j < first + 4; ++j) st[j][k].qFrequency = qf[i];
  }
}

// The stubs `a` (and `a`+1) of position k for one leg of element i, from the leg's arrays.
// True when a whole resonator took element i + 1 as well.
bool placeLegStubs(transline& t, const circuit& c, const LineRealisation& o, const StubMaker& make, int i, int k,
                   int a, const long double* value, const long double* resL, const long double* resC,
                   const long double* qf) {
  tstub& s1 = t.stubs[a][k];
  tstub& s2 = t.stubs[a + 1][k];
  const int kind = c.kind[i];
  const bool next = i + 1 < circuit::slotCount;
  bool absorbNext = false;
  if (kind == 0 || kind == 1) {
    if (!o.combineStubs || c.group[i] < 1 || !next) {
      if (kind == 0) make.open(s1, value[i]);
      else make.shorted(s1, value[i]);
    } else {
      const long double l = kind == 0 ? value[i + 1] : value[i];
      const long double cv = kind == 0 ? value[i] : value[i + 1];
      make.resonator(s1, c.position[i] == 0, qf[i], l, cv);
      absorbNext = true;
    }
  } else if (kind == 3) {
    const long double l = resL[i], cv = resC[i];
    const bool seriesArm = c.position[i] == 1;
    if (!o.combineStubs || (seriesArm && o.segmentsBox && i >= 1 && c.coupling[i - 1] == 0)) {
      make.open(s1, cv);
      make.shorted(s2, l);
      s2.position = 1;
      s2.length = make.la;
      s1.present = s2.present = 1;
      s1.positionsDiffer = s2.positionsDiffer = s1.position != s2.position;
    } else {
      make.resonator(s1, seriesArm, qf[i], l, cv);
      s1.z0 = AbsL(s1.z0);
    }
  }
  return absorbNext;
}

// The stubs of position k for element i (and its twin of a balanced circuit). True when a
// whole resonator took element i + 1 as well.
bool placeElementStubs(transline& t, const circuit& c, const LineRealisation& o, const StubMaker& make, int i,
                       int k) {
  auto& st = t.stubs;
  // Position k rises by one each pass, so its stubs are still as the clear left them.
  st[1][k].length = st[5][k].length = make.la;
  t.group[k] = o.combineStubs ? 0 : c.group[i];
  setStubQFrequencies(t, i, k, 1, c.value, c.qFrequency);
  st[1][k].position = st[5][k].position = c.position[i];
  t.coupling[k] = c.coupling[i];
  st[1][k].present = 1;
  t.balancedPresent[k] = c.balancedPresent[i];
  t.equalizerMember[k] = c.equalizerMember[i];
  const bool twin = c.balancedPresent[i] != 0;
  if (twin) {
    setStubQFrequencies(t, i, k, 5, c.twin.value, c.balancedQFrequency);
    st[5][k].present = 1;
  }
  bool absorbNext = placeLegStubs(t, c, o, make, i, k, 1, c.value, c.resonatorL, c.resonatorC, c.qFrequency);
  if (twin)
    absorbNext |= placeLegStubs(t, c, o, make, i, k, 5, c.twin.value, c.twin.resonatorL, c.twin.resonatorC,
                                c.balancedQFrequency);
  return absorbNext;
}

// A series stub of position k taken into its segment where the segments box allows: a
// series coil or resonator becomes the segment's series element, a series capacitor a
// lumped one.
void takeSeriesStubIntoSegment(transline& t, const StubMaker& make, const LineRealisation& o, int k) {
  auto& st2 = t.stubs;
  tseg& seg = t.segments[k];
  tstub& s1 = st2[1][k];
  tstub& s2 = st2[2][k];
  const long double wr = make.wr;
  const bool twin = t.balancedPresent[k] != 0;
  if (s1.position == 1 && s1.shorted && !s1.wholeResonator && s1.value != 0.0L) {
    seg.seriesElement = 1;
    seg.seriesValue = s1.value + (twin ? st2[5][k].value : 0.0L);
    seg.z0 = seg.seriesValue * wr / make.sinTheta;
    seg.length = s1.length;
  } else if (s1.position == 1 && !s1.shorted && !s1.wholeResonator && !s2.present) {
    s1.lumped = st2[5][k].lumped = 1;
  } else if (s1.position == 1 && !s1.shorted && s1.wholeResonator && s1.inductanceValue != 0.0L) {
    seg.fromResonator = seg.seriesElement = 1;
    seg.seriesValue = s1.inductanceValue + (twin ? st2[5][k].inductanceValue : 0.0L);
    seg.z0 = o.velocity * seg.seriesValue / s1.length;
    seg.length = 2.0L * s1.length;
  } else if (s1.position == 1 && s2.present && s2.shorted && s2.position == 1 && s1.value != 0.0L) {
    const Losses& cap = make.cap;
    seg.seriesElement = 1;
    seg.seriesValue = s2.value + (twin ? st2[6][k].value : 0.0L);
    seg.z0 = seg.seriesValue * wr / make.sinTheta;
    seg.length = s1.length;
    seg.value = s1.value;
    seg.q = cap.q;
    seg.parallelLoss = cap.parallelLoss;
    seg.seriesLoss = cap.seriesLoss;
    if (twin) {
      seg.value2 = st2[5][k].value;
      seg.q2 = cap.q;
      seg.parallelLoss2 = cap.parallelLoss;
      seg.seriesLoss2 = cap.seriesLoss;
    } else {
      seg.value2 = 0.0L;
    }
  }
  if (s1.position == 0 && !s1.shorted && s1.value != 0.0L && s2.present && s2.shorted) {
    s2.sineImpedance = 1;
    s2.z0 = s2.value * wr / make.sinTheta;
  }
  if (seg.seriesElement) {
    s2.present = st2[6][k].present = 0;
    s1.length = st2[5][k].length = 0.0L;
    s1.shorted = st2[5][k].shorted = 0;
    s1.position = 0;
  }
}

// The segment of position k, whose element is e.
void makeSegment(transline& t, const circuit& c, const LineRealisation& o, const StubMaker& make, int k, int e) {
  auto& st2 = t.stubs;
  st2[1][k].drawMark1 = st2[2][k].drawMark1 = 1;
  st2[2][k].drawMark2 = st2[6][k].drawMark2 = 1;
  tseg& seg = t.segments[k];
  seg.length = o.defaultSegmentLength;
  seg.rPerMetre = o.rPerMetre;
  seg.gPerMetre = o.gPerMetre;
  seg.z0 = o.segmentZ0;
  seg.velocity = o.velocity;
  seg.velocityPercent = o.velocityPercent;
  if (k >= 1 && c.design.lineSegments && !st2[3][k].present && !st2[4][k].present && t.coupling[k] == 0 &&
      c.equalizerMember[e] == 0 && c.coupling[e - 1] == 0)
    takeSeriesStubIntoSegment(t, make, o, k);
  seg.lPerMetre = seg.z0 / o.velocity;
  seg.cPerMetre = 1.0L / (seg.z0 * o.velocity);
  seg.qFrequency = c.qFrequency[std::min(e, circuit::slotCount - 1)];
}

// First clean-up: a position whose stub has no length and whose segment is a plain one of
// the default length goes; the positions after it move down, the last position and the
// output segment with them. A segment that carries a series element is never taken for a
// plain one (its length can equal the default): the second clean-up moves it.
// Second clean-up: a position whose stub has no length after a default segment goes, and
// its own segment takes that segment's place.
void removeEmptyPositions(transline& t, const LineRealisation& o) {
  for (int m = 1; m < t.positionCount; ++m) {
    if (t.segments[m].length == o.defaultSegmentLength && !t.segments[m].seriesElement &&
        t.stubs[1][m].length == 0.0L) {
      --t.positionCount;
      t.coupling[m - 1] = t.coupling[m];
      t.equalizerMember[m - 1] = t.equalizerMember[m];
      for (int p = m; p <= t.positionCount; ++p) {
        ShiftDown(t, p);
        t.segments[p] = t.segments[p + 1];
      }
    }
  }
  for (int m = 1; m <= t.positionCount;) {
    if (t.segments[m - 1].length == o.defaultSegmentLength && t.stubs[1][m].length == 0.0L) {
      --t.positionCount;
      t.coupling[m - 1] = t.coupling[m];
      t.equalizerMember[m - 1] = t.equalizerMember[m];
      for (int p = m; p <= t.positionCount; ++p) {
        ShiftDown(t, p);
        t.segments[p - 1] = t.segments[p];
      }
      t.segments[t.positionCount] = t.segments[t.positionCount + 1];
      continue;
    }
    ++m;
  }
}

// The frequencies at which the segments' losses are stated.
void setSegmentQFrequencies(transline& t, const param& d) {
  for (int k = 0; k <= t.positionCount; ++k) {
    tseg& s = t.segments[k];
    const tstub& s1 = t.stubs[1][k];
    const tstub& s5 = t.stubs[5][k];
    if (s.seriesElement && s.value != 0.0L) {
      const long double x = s.value2 != 0.0L ? s.value * s.value2 / (s.value + s.value2) : s.value;
      s.qFrequency = 1.0L / SqrtL(AbsL(x * s.seriesValue));
    } else if (k >= 1 && s.seriesElement && s.value == 0.0L && t.group[k] >= 1 && !s1.shorted) {
      const long double x = s5.present ? s1.value * s5.value / (s1.value + s5.value) : s1.value;
      s.qFrequency = 1.0L / SqrtL(AbsL(x * s.seriesValue));
    } else if (!s.fromResonator) {
      s.qFrequency = d.referenceFrequency;
    }
  }
}

// A series segment moves behind a following series capacitor.
void moveSeriesSegmentsBehindCapacitors(transline& t) {
  for (int k = 0; k < t.positionCount; ++k) {
    const tstub& s1 = t.stubs[1][k + 1];
    if (t.segments[k].seriesElement && !t.segments[k + 1].seriesElement && !s1.shorted && s1.position == 1 &&
        !t.stubs[2][k + 1].present && t.equalizerMember[k + 1] == 0) {
      std::swap(t.segments[k], t.segments[k + 1]);
      t.group[k + 1] = 1;
    }
  }
}

// Every stub's place, its line's values per metre and its quarter-wave frequency.
void setStubLineValues(transline& t, const LineRealisation& o) {
  for (int k = 0; k <= t.positionCount; ++k) {
    t.stubs[0][k].present = 0;
    if (k == 0) continue;
    for (int j = 1; j <= 8; ++j) {
      tstub& s = t.stubs[j][k];
      s.positionIndex = k;
      s.variantIndex = j;
      s.rPerMetre = o.rPerMetre;
      s.gPerMetre = o.gPerMetre;
      s.velocity = o.velocity;
      s.velocityPercent = o.velocity * 100.0L / speedOfLight;
      if (s.present) {
        s.lPerMetre = s.z0 / o.velocity;
        s.cPerMetre = 1.0L / (s.z0 * o.velocity);
        s.quarterWaveFrequency = s.length != 0.0L ? pi * o.velocity / (2.0L * s.length) : 1.0L;
      }
    }
  }
}

}  // namespace

long double LineReferenceFrequency(const param& d) {
  const bool low = d.diplexerLegFlags[0], high = d.diplexerLegFlags[1], middle = d.diplexerLegFlags[2];
  if (!d.diplexer1 && !d.diplexer2) return d.bandPass || d.bandStop ? d.lowerEdge : d.referenceFrequency;
  if (d.diplexer2) {
    if (low) return d.diplexerBands ? d.secondLowerEdge : d.lowerEdge;
    if (high) return d.diplexerBands ? d.secondUpperEdge : d.secondLowerEdge;
    if (middle) return d.lowerEdge;
    return 1.0L;
  }
  if (low) return d.diplexerBands ? d.secondLowerEdge : d.lowerEdge;
  if (high) return d.upperEdge;
  return 1.0L;
}

void RealiseTransline(transline& t, const circuit& c, const LineRealisation& o) {
  if (!c.valid) {
    t.valid = 0;
    return;
  }
  t.clear();
  copyCircuitRecord(t, c);
  const param& d = c.design;
  const Losses cap{d.lineCapacitorQ, d.lineCapacitorRs, d.lineCapacitorRp};
  const Losses ind{d.lineInductorQ, d.lineInductorRs, d.lineInductorRp};
  // The record was cleared above: every stub is at its reset record until it is written.
  for (int row = 0; row < 3; ++row)
    for (int j = 0; j < 3; ++j) {
      tstub& s = t.junctionStubs[row][j];
      GiveLosses(s, row == 1 ? ind : cap);
      GiveBothLosses(s, cap, ind);
    }

  const long double wr = LineReferenceFrequency(d);
  t.referenceFrequency = static_cast<double>(wr);
  const long double wa = o.aliasFrequency;
  const long double theta = pi * wr / (2.0L * wa);
  const long double la = pi * o.velocity / (2.0L * wa);
  // quarterWave over w0: a quarter wave at w0
  const StubMaker make{wr, la, TanL(theta), SinL(theta), pi * o.velocity / 2.0L, cap, ind};

  const int elementCount = std::clamp(c.elementCount, 0, circuit::maxElements);
  int absorbed = 0;
  for (int i = 0; i <= elementCount; ++i) {
    const int k = i - absorbed;
    if (i >= 1 && placeElementStubs(t, c, o, make, i, k)) {
      ++i;
      ++absorbed;
    }
    // The element whose segment this is (the absorbed one's index has moved i on).
    makeSegment(t, c, o, make, k, i);
  }
  t.positionCount = std::clamp(elementCount - absorbed, 0, transline::maxPositions);
  t.valid = 1;
  removeEmptyPositions(t, o);
  setSegmentQFrequencies(t, d);
  moveSeriesSegmentsBehindCapacitors(t);
  morvane::os::copyBounded(t.date, transline::dateLength, morvane::os::dateStampNow().c_str());

  MergeBalancedPairs(t, o.combineStubs);
  setStubLineValues(t, o);
  t.medium = o.medium;
  PlaceOnMedium(t);
  SetPairResonances(t);
}
