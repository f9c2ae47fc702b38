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
  const long double tanTheta = TanL(theta), sinTheta = SinL(theta);
  const long double quarterWave = pi * o.velocity / 2.0L;  // over w0: a quarter wave at w0

  const int elementCount = std::clamp(c.elementCount, 0, circuit::maxElements);
  const auto openStub = [&](tstub& s, long double capacitance) {
    s.shorted = 0;
    s.z0 = tanTheta / (capacitance * wr);
    s.value = capacitance;
    GiveLosses(s, cap);
  };
  const auto shortedStub = [&](tstub& s, long double inductance) {
    s.shorted = 1;
    s.z0 = inductance * wr / tanTheta;
    s.value = inductance;
    GiveLosses(s, ind);
  };
  const auto resonatorStub = [&](tstub& s, bool shorted, long double w0, long double l, long double cv) {
    s.shorted = shorted;
    s.length = quarterWave / w0;
    s.z0 = (pi / 4.0L) * w0 * l;
    s.capacitanceValue = cv;
    s.inductanceValue = l;
    GiveBothLosses(s, cap, ind);
    s.wholeResonator = 1;
  };

  int absorbed = 0;
  for (int i = 0; i <= elementCount; ++i) {
    const int k = i - absorbed;
    auto& st = t.stubs;
    if (i >= 1) {
      // Position k rises by one each pass, so its stubs are still as the clear left them.
      st[1][k].length = st[5][k].length = la;
      t.group[k] = o.combineStubs ? 0 : c.group[i];
      const auto qFrequencies = [&](int first, const long double* values, const long double* qf) {
        if (t.group[k] < 0 && i > 1) {
          const long double w = 1.0L / SqrtL(AbsL(values[i - 1] * values[i]));
          if (k >= 1) st[first][k - 1].qFrequency = st[first + 1][k - 1].qFrequency = w;
          st[first][k].qFrequency = st[first + 1][k].qFrequency = w;
          st[first + 2][k].qFrequency = st[first + 3][k].qFrequency = qf[i];
        } else {
          for (int j = first; j < first + 4; ++j) st[j][k].qFrequency = qf[i];
        }
      };
      qFrequencies(1, c.value, c.qFrequency);
      st[1][k].position = st[5][k].position = c.position[i];
      t.coupling[k] = c.coupling[i];
      st[1][k].present = 1;
      t.balancedPresent[k] = c.balancedPresent[i];
      t.equalizerMember[k] = c.equalizerMember[i];
      const bool twin = c.balancedPresent[i] != 0;
      if (twin) {
        qFrequencies(5, c.twin.value, c.balancedQFrequency);
        st[5][k].present = 1;
      }
      // One leg: stubs `a` (and `a`+1) from the leg's arrays.
      bool absorbNext = false;
      const auto leg = [&](int a, const long double* value, const long double* resL, const long double* resC,
                           const long double* qf) {
        tstub& s1 = st[a][k];
        tstub& s2 = st[a + 1][k];
        const int kind = c.kind[i];
        const bool next = i + 1 < circuit::slotCount;
        if (kind == 0 || kind == 1) {
          if (!o.combineStubs || c.group[i] < 1 || !next) {
            if (kind == 0) openStub(s1, value[i]);
            else shortedStub(s1, value[i]);
          } else {
            const long double l = kind == 0 ? value[i + 1] : value[i];
            const long double cv = kind == 0 ? value[i] : value[i + 1];
            resonatorStub(s1, c.position[i] == 0, qf[i], l, cv);
            absorbNext = true;
          }
        } else if (kind == 3) {
          const long double l = resL[i], cv = resC[i];
          const bool seriesArm = c.position[i] == 1;
          if (!o.combineStubs || (seriesArm && o.segmentsBox && i >= 1 && c.coupling[i - 1] == 0)) {
            openStub(s1, cv);
            shortedStub(s2, l);
            s2.position = 1;
            s2.length = la;
            s1.present = s2.present = 1;
            s1.positionsDiffer = s2.positionsDiffer = s1.position != s2.position;
          } else {
            resonatorStub(s1, seriesArm, qf[i], l, cv);
            s1.z0 = AbsL(s1.z0);
          }
        }
      };
      leg(1, c.value, c.resonatorL, c.resonatorC, c.qFrequency);
      if (twin) leg(5, c.twin.value, c.twin.resonatorL, c.twin.resonatorC, c.balancedQFrequency);
      if (absorbNext) {
        ++i;
        ++absorbed;
      }
    }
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
    // The element whose segment this is (the absorbed one's index has moved i on).
    const int e = i;
    if (k >= 1 && d.lineSegments && !st2[3][k].present && !st2[4][k].present && t.coupling[k] == 0 &&
        c.equalizerMember[e] == 0 && c.coupling[e - 1] == 0) {
      tstub& s1 = st2[1][k];
      tstub& s2 = st2[2][k];
      const bool twin = t.balancedPresent[k] != 0;
      if (s1.position == 1 && s1.shorted && !s1.wholeResonator && s1.value != 0.0L) {
        seg.seriesElement = 1;
        seg.seriesValue = s1.value + (twin ? st2[5][k].value : 0.0L);
        seg.z0 = seg.seriesValue * wr / sinTheta;
        seg.length = s1.length;
      } else if (s1.position == 1 && !s1.shorted && !s1.wholeResonator && !s2.present) {
        s1.lumped = st2[5][k].lumped = 1;
      } else if (s1.position == 1 && !s1.shorted && s1.wholeResonator && s1.inductanceValue != 0.0L) {
        seg.fromResonator = seg.seriesElement = 1;
        seg.seriesValue = s1.inductanceValue + (twin ? st2[5][k].inductanceValue : 0.0L);
        seg.z0 = o.velocity * seg.seriesValue / s1.length;
        seg.length = 2.0L * s1.length;
      } else if (s1.position == 1 && s2.present && s2.shorted && s2.position == 1 && s1.value != 0.0L) {
        seg.seriesElement = 1;
        seg.seriesValue = s2.value + (twin ? st2[6][k].value : 0.0L);
        seg.z0 = seg.seriesValue * wr / sinTheta;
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
        s2.z0 = s2.value * wr / sinTheta;
      }
      if (seg.seriesElement) {
        s2.present = st2[6][k].present = 0;
        s1.length = st2[5][k].length = 0.0L;
        s1.shorted = st2[5][k].shorted = 0;
        s1.position = 0;
      }
    }
    seg.lPerMetre = seg.z0 / o.velocity;
    seg.cPerMetre = 1.0L / (seg.z0 * o.velocity);
    seg.qFrequency = c.qFrequency[std::min(e, circuit::slotCount - 1)];
  }
  t.positionCount = std::clamp(elementCount - absorbed, 0, transline::maxPositions);
  t.valid = 1;

  // First clean-up: a position whose stub has no length and whose segment is a plain one of
  // the default length goes; the positions after it move down, the last position and the
  // output segment with them. A segment that carries a series element is never taken for a
  // plain one (its length can equal the default): the second clean-up moves it.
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
  // Second clean-up: a position whose stub has no length after a default segment goes, and
  // its own segment takes that segment's place.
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

  // The frequencies at which the segments' losses are stated.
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
  // A series segment moves behind a following series capacitor.
  for (int k = 0; k < t.positionCount; ++k) {
    const tstub& s1 = t.stubs[1][k + 1];
    if (t.segments[k].seriesElement && !t.segments[k + 1].seriesElement && !s1.shorted && s1.position == 1 &&
        !t.stubs[2][k + 1].present && t.equalizerMember[k + 1] == 0) {
      std::swap(t.segments[k], t.segments[k + 1]);
      t.group[k + 1] = 1;
    }
  }
  morvane::os::copyBounded(t.date, transline::dateLength, morvane::os::dateStampNow().c_str());

  MergeBalancedPairs(t, o.combineStubs);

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
  t.medium = o.medium;
  PlaceOnMedium(t);
  SetPairResonances(t);
}
