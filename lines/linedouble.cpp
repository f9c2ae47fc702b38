#include "lines/linedouble.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lines/lineanalysis.h"
#include "lines/linekernel.h"

namespace {

using linekernel::Element;
using linekernel::LinePlan;
using linekernel::Position;
using linekernel::Segment;

bool Finite(long double x) { return std::isfinite(x); }

// A line of the given constants (lossless when R and G per metre are both 0), as the
// extended evaluators take it; false for constants whose roots they take by another
// branch (negative or missing R + jwL or G + jwC).
bool LineOf(long double z0, long double n, long double c, long double l_, long double r, long double g,
            long double length, Element& e) {
  if (!Finite(length) || !Finite(z0) || !Finite(n)) return false;
  e.length = static_cast<double>(length);
  if (r == 0.0L && g == 0.0L) {
    e.kind = Element::lossless;
    e.z0 = static_cast<double>(z0);
    e.k = static_cast<double>(length / (speedOfLight / n));
    return true;
  }
  if (!(r >= 0.0L && g >= 0.0L) || (l_ == 0.0L && r == 0.0L) || (c == 0.0L && g == 0.0L) || !Finite(l_) ||
      !Finite(c) || !Finite(r) || !Finite(g))
    return false;
  e.kind = Element::lossy;
  e.r = static_cast<double>(r);
  e.l = static_cast<double>(l_);
  e.g = static_cast<double>(g);
  e.c = static_cast<double>(c);
  e.reactiveShunt = e.g == 0.0 && e.c > 0.0 && std::isnormal(e.c);
  if (e.reactiveShunt) {
    e.rootHalfC = std::sqrt(e.c / 2.0);
    e.inverseRootTwoC = 1.0 / std::sqrt(2.0 * e.c);
  }
  return true;
}

// A stub as LineStubImpedance evaluates it; false for a lumped element of value 0 and a
// shorted stub of zero length (zero or open impedances the extended walk treats apart).
bool StubOf(const tstub& s, Element& e) {
  if (s.lumped) {
    if (s.value == 0.0L || !Finite(s.value) || !Finite(s.q) || !Finite(s.seriesLoss) || !Finite(s.parallelLoss))
      return false;
    e.kind = s.shorted ? Element::inductor : Element::capacitor;
    e.value = static_cast<double>(s.value);
    e.q = static_cast<double>(s.q);
    e.seriesLoss = static_cast<double>(s.seriesLoss);
    e.parallelLoss = static_cast<double>(s.parallelLoss);
    e.ideal = false;
    return true;
  }
  e.open = !s.shorted;
  if (s.length == 0.0L) {
    e.kind = Element::openEnd;
    e.z0 = static_cast<double>(lineOpenImpedance);
    return e.open;
  }
  return LineOf(s.z0, s.velocityRatio, s.cPerMetre, s.lPerMetre, s.rPerMetre, s.gPerMetre, s.length, e);
}

// A segment as LineSegmentImpedanceAndTransfer evaluates it at a frequency above 0.
bool SegmentOf(const tseg& s, Segment& out) {
  out = Segment{};
  if (s.length == 0.0L) return true;
  if (!LineOf(s.z0, s.velocityRatio, s.cPerMetre, s.lPerMetre, s.rPerMetre, s.gPerMetre, s.length, out.line))
    return false;
  if (s.value == 0.0L) {
    out.kind = Segment::plainLine;
    return true;
  }
  // The two-port takes a lossless line's constants from L and C per metre.
  out.kind = Segment::bridged;
  if (out.line.kind == Element::lossless) {
    if (!(s.lPerMetre > 0.0L && s.cPerMetre > 0.0L && Finite(s.lPerMetre) && Finite(s.cPerMetre))) return false;
    out.zc = static_cast<double>(sqrtl(s.lPerMetre / s.cPerMetre));
    out.beta = static_cast<double>(sqrtl(s.lPerMetre * s.cPerMetre));
  }
  const long double values[2][4] = {{s.value, s.q, s.seriesLoss, s.parallelLoss},
                                    {s.value2, s.q2, s.seriesLoss2, s.parallelLoss2}};
  out.bridges = s.value2 != 0.0L ? 2 : 1;
  for (int k = 0; k < out.bridges; ++k) {
    for (long double v : values[k])
      if (!Finite(v)) return false;
    out.bridge[k] = {static_cast<double>(values[k][0]), static_cast<double>(values[k][1]),
                     static_cast<double>(values[k][2]), static_cast<double>(values[k][3])};
  }
  out.bridgeIdeal = s.bridgeLossless != 0;
  return true;
}

// Position i's branch as LinePositionImpedance evaluates it (stubs 1, 2, 5 and 6).
bool PositionOf(const transline& t, int i, Position& p) {
  const tstub& s1 = t.stubs[1][i];
  p.branch = s1.present != 0;
  if (!p.branch) return true;
  p.seriesArm = s1.position == 1;
  if (!StubOf(s1, p.stub1)) return false;
  const tstub& s2 = t.stubs[2][i];
  if (s2.present) {
    if (s2.lineSection && !s2.lumped) {
      // a section of zero length passes its load through
      if (s2.length != 0.0L) {
        p.second = Position::section;
        if (!LineOf(s2.z0, s2.velocityRatio, s2.cPerMetre, s2.lPerMetre, s2.rPerMetre, s2.gPerMetre, s2.length,
                    p.stub2))
          return false;
      }
    } else {
      p.second = s1.position == s2.position ? Position::parallel : Position::series;
      if (!StubOf(s2, p.stub2)) return false;
    }
  }
  p.has5 = t.stubs[5][i].present != 0;
  if (p.has5) {
    if (!StubOf(t.stubs[5][i], p.stub5)) return false;
    p.has6 = t.stubs[6][i].present != 0;
    if (p.has6 && !StubOf(t.stubs[6][i], p.stub6)) return false;
  }
  return true;
}

// The walk of t flattened into `plan` (when given); false when the walk is not plain.
bool PlanOf(const transline& t, LinePlan* plan) {
  if (t.design.diplexer1 || t.design.diplexer2 || t.source.last >= 0 || t.load.last >= 0) return false;
  // Without these marks the walk has no bridge sections and skips no segment; a segment's
  // series-element mark alone changes nothing.
  for (int k = 0; k < transline::slotCount; ++k)
    if (t.equalizerMember[k] != 0 || t.coupling[k] != 0 || t.pairMerged[k] != 0) return false;
  const int n = std::clamp(t.positionCount, 0, transline::slotCount - 2);
  LinePlan local;
  LinePlan& p = plan != nullptr ? *plan : local;
  p.loadOhms = t.loadOhms;
  p.sourceOhms = t.sourceOhms + (t.balanced ? t.balancedSourceOhms : 0.0);
  p.currentSource = t.sourceKind == 'I';
  if (!std::isfinite(p.loadOhms) || !std::isfinite(p.sourceOhms)) return false;
  if (!SegmentOf(t.segments[n], p.last)) return false;
  p.positions.clear();
  if (plan != nullptr) p.positions.reserve(static_cast<std::size_t>(n));
  for (int i = n; i >= 1; --i) {
    Position q;
    if (!PositionOf(t, i, q) || !SegmentOf(t.segments[i - 1], q.before)) return false;
    if (plan != nullptr) p.positions.push_back(q);
  }
  return true;
}

}  // namespace

bool LineWalkIsPlain(const transline& t) { return PlanOf(t, nullptr); }

bool LineResponsesInDouble(const transline& t, const double* w, int n, double* re, double* im, unsigned char* sure) {
  LinePlan plan;
  if (n < 0 || !PlanOf(t, &plan)) return false;
  linekernel::ShareLineTerms(plan);
  linekernel::LineResponseDouble(plan, w, n, re, im, sure);
  return true;
}

bool LineCircuitResponsesDouble(const transline& t, std::span<const long double> w, std::span<complexl> out,
                                int* redone) {
  LinePlan plan;
  if (out.size() < w.size() || !PlanOf(t, &plan)) return false;
  linekernel::ShareLineTerms(plan);
  const int n = static_cast<int>(w.size());
  std::vector<double> x(w.size()), re(w.size()), im(w.size());
  std::vector<unsigned char> sure(w.size());
  for (int i = 0; i < n; ++i) x[i] = static_cast<double>(w[i]);
  linekernel::LineResponseDouble(plan, x.data(), n, re.data(), im.data(), sure.data());
  int again = 0;
  for (int i = 0; i < n; ++i) {
    if (sure[i] != 0) {
      out[i] = complexl(re[i], im[i]);
      continue;
    }
    out[i] = LineCircuitResponseAt(t, t, t, w[i]);
    ++again;
  }
  if (redone != nullptr) *redone = again;
  return true;
}
