#include "passive/ladderfinish.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/designobjects.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "passive/elements.h"
#include "passive/ladderpass.h"
#include "passive/variants.h"
#include "passive/zeroextraction.h"
#include "poly/partialfractions.h"
#include "poly/rootl.h"

namespace ladderfinish {
namespace {

using ladderpass::kindArm;
using ladderpass::kindC;
using ladderpass::kindL;
using ladderpass::series;
using ladderpass::shunt;

void refuseTooLarge() { morvane::ShowNotice("Error!", "Filter Circuit", std::string("Is Too Large to Synthesize")); }

bool diplexer(const param& p) { return p.diplexer1 || p.diplexer2; }

// A kind-3 arm of a band class split into two arms: the rest goes to `upper`, the part
// over the first two poles to `lower`.
void splitArm(circuit& A, int k, int upper, int lower, bool bandPass, long double w0, long double b) {
  const long double L = A.resonatorL[k], C = A.resonatorC[k];
  const unsigned char pos = A.position[k];
  const long double lw = bandPass ? L * w0 / b : w0 / (L * b);
  const long double cw = bandPass ? C * w0 / b : w0 / (C * b);
  poly2l inductor, capacitor;
  if (bandPass) {
    inductor = ElementRationalLinear(lw, 0.0L, false) + ElementRationalInverse(1.0L / lw, 0.0L, false);
    capacitor = Parallel(ElementRationalInverse(cw, 0.0L, false), ElementRationalLinear(1.0L / cw, 0.0L, false));
  } else {
    inductor = Parallel(ElementRationalInverse(lw, 0.0L, false), ElementRationalLinear(1.0L / lw, 0.0L, false));
    capacitor = ElementRationalLinear(cw, 0.0L, false) + ElementRationalInverse(1.0L / cw, 0.0L, false);
  }
  poly2l f;
  if (pos == series) {
    f = Parallel(inductor, capacitor);
  } else {
    f = inductor + capacitor;
    f.invert();
  }
  f.normalize();
  const rootl poles(f.denominator);
  const poly2l part = ExtractPartialFraction(f, rootl(poles.root[1], poles.root[2]));
  auto write = [&](int slot, const poly2l& e) {
    const long double K = e.numerator.degree >= 1 ? e.numerator.c[1] : 0.0L;
    const long double w2 = e.denominator.c[0];
    A.kind[slot] = kindArm;
    A.position[slot] = pos;
    if (pos == series) {
      A.resonatorC[slot] = 1.0L / (K * w0);
      A.resonatorL[slot] = K / (w2 * w0);
    } else {
      A.resonatorL[slot] = 1.0L / (K * w0);
      A.resonatorC[slot] = K / (w2 * w0);
    }
    A.value[slot] = 0.0L;
  };
  poly2l rest = f;
  write(upper, rest);
  write(lower, part);
}

// Reverses elements 1..n of a ladder and scales its impedance level by `factor`
// (capacitors divided, inductors multiplied). The reversal swaps the mirrored pairs in
// place: a copy of the whole record would move 42 kB to reverse a few elements.
void reverseAndScale(circuit& c, int n, long double factor) {
  for (int k = 1, p = n; k < p; ++k, --p) {
    std::swap(c.position[k], c.position[p]);
    std::swap(c.kind[k], c.kind[p]);
    std::swap(c.value[k], c.value[p]);
    std::swap(c.resonatorL[k], c.resonatorL[p]);
    std::swap(c.resonatorC[k], c.resonatorC[p]);
    std::swap(c.resonatorR[k], c.resonatorR[p]);
    std::swap(c.qFrequency[k], c.qFrequency[p]);
    std::swap(c.group[k], c.group[p]);
    std::swap(c.coupling[k], c.coupling[p]);
  }
  // A pair's first member becomes its second: the marks change sign.
  const auto mirrored = [](auto mark) { return mark > 0 ? -1 : (mark < 0 ? 1 : 0); };
  for (int k = 1; k <= n; ++k) {
    c.group[k] = mirrored(c.group[k]);
    c.coupling[k] = mirrored(c.coupling[k]);
    if (c.kind[k] == kindC) c.value[k] /= factor;
    if (c.kind[k] == kindL) c.value[k] *= factor;
    if (c.kind[k] == kindArm) {
      c.resonatorL[k] *= factor;
      c.resonatorC[k] /= factor;
    }
  }
}

// The all-pass section of the root sigma + j omega at elements k - 2, k - 1, k (series,
// shunt arm, series) with its bridge at slot k - 2: the inductor form with a capacitor
// bridge up to Q = threshold, the capacitor form with an inductor bridge above. A negative
// arm inductance is taken up by coupling the two inductors (each halved, the arm raised by
// the halved value): a coupled pair acts with the mutual inductance -L of its halves.
void writeSection(circuit& A, int k, long double sigma, long double omega, long double threshold) {
  const long double w = sqrtl(sigma * sigma + omega * omega);
  const long double Q = w / (2.0L * sigma);
  const long double a = (1.0L - Q * Q) / (1.0L + Q * Q);
  const long double b = (1.0L + Q * Q) / (2.0L * w * Q);
  A.pairValueD[k - 2] = w;
  A.position[k - 2] = A.position[k] = series;
  A.position[k - 1] = shunt;
  A.kind[k - 1] = kindArm;
  A.equalizerMember[k - 2] = 1;
  if (Q <= threshold) {
    const long double L = b * (a + 1.0L);
    A.kind[k - 2] = A.kind[k] = kindL;
    A.value[k - 2] = A.value[k] = L;
    A.resonatorC[k - 1] = 2.0L / (w * Q);
    A.resonatorL[k - 1] = (b * (1.0L - a) - L) / 2.0L;
    if (A.resonatorL[k - 1] < 0.0L) {
      A.coupling[k - 2] = k;
      A.coupling[k] = -(k - 2);
      A.value[k - 2] = A.value[k] = L / 2.0L;
      A.resonatorL[k - 1] += L / 2.0L;
    }
    A.sectionPart[k - 2] = 0;
    A.pairValueA[k - 2] = Q / (2.0L * w);
  } else {
    A.kind[k - 2] = A.kind[k] = kindC;
    A.value[k - 2] = A.value[k] = Q / w;
    A.resonatorL[k - 1] = Q / (2.0L * w);
    A.resonatorC[k - 1] = 2.0L * Q / (w * (Q * Q - 1.0L));
    A.sectionPart[k - 2] = 1;
    A.pairValueA[k - 2] = 2.0L / (w * Q);
  }
}

// The first-order all-pass section of a real root sigma: coupled inductors 1/(2 sigma)
// with a shunt capacitor 2/sigma.
void writeRealSection(circuit& A, int k, long double sigma) {
  A.pairValueD[k - 2] = AbsL(sigma);
  A.position[k - 2] = A.position[k] = series;
  A.position[k - 1] = shunt;
  A.kind[k - 2] = A.kind[k] = kindL;
  A.kind[k - 1] = kindC;
  A.coupling[k - 2] = k;
  A.coupling[k] = -(k - 2);
  A.value[k - 2] = A.value[k] = 1.0L / (2.0L * sigma);
  A.value[k - 1] = 2.0L / sigma;
}

// The all-pass sections: how many, and for each slot of one the first slot of its section
// and whether it is the first-order form.
struct Sections {
  int count = 0;
  int start[circuit::slotCount] = {};
  bool real[circuit::slotCount] = {};
  void mark(int k, bool isReal) {
    for (int j = k - 2; j <= k; ++j) {
      start[j] = k - 2;
      real[j] = isReal;
    }
  }
};

// The frequency scale f0 and the band (centre w0, width bw) of the band classes: the
// design's, warped for line designs whose band the synthesis itself maps.
struct Band {
  long double f0 = 1.0L, bw = 0.0L, w0 = 1.0L;
};

Band bandOf(const LadderSpec& request, const circuit& A) {
  const LadderDesign& d = request.design;
  Band band;
  band.f0 = d.passBandFrequency;
  band.bw = d.passBandWidth;
  band.w0 = d.passBandFrequency;
  if (request.inputs.transmissionLine && !request.inputs.combineStubs && d.filterOrderHi == 0 && (d.bandPass || d.bandStop) &&
      !request.inputs.lineSegments) {
    const long double wa = A.design.lineAliasFrequency;
    const long double wl = A.design.lowerEdge, wu = A.design.upperEdge;
    const long double tu = tanl(1.5707963267948966192L * wu / wa), tl = tanl(1.5707963267948966192L * wl / wa);
    const long double wu2 = wl * tu / tl;
    band.bw = wu2 - wl;
    band.w0 = sqrtl(wu2 * wl);
  }
  return band;
}

// All-pass equaliser sections of the equaliser zeros: at the end of the ladder for the
// low- and high-pass classes, after the slots the band transformation fills for the band
// classes.
bool addEqualizerSections(circuit& A, int n, const LadderDesign& d, bool highPass, const Band& band, Sections& sec) {
  const bool bandClass = d.bandPass || d.bandStop;
  for (int r = 1; r <= equalizerZeros.count; ++r) {
    const long double sigma = equalizerZeros.root[r].re, omega = equalizerZeros.root[r].im;
    if (bandClass) {
      const complexl zr(sigma, omega);
      const complexl p = d.bandPass ? zr * static_cast<long double>(band.bw / band.w0)
                                    : complexl(band.bw / band.w0, 0.0L) / zr;
      const complexl root = Sqrt(p * p - complexl(4.0L, 0.0L));
      const complexl x[2] = {(p + root) / 2.0L, (p - root) / 2.0L};
      for (int j = 0; j < (omega != 0.0L ? 2 : 1); ++j) {
        if (2 * n + 3 * (sec.count + 1) > circuit::maxElements) {
          refuseTooLarge();
          return false;
        }
        ++sec.count;
        const int k = 2 * n + 3 * sec.count;
        writeSection(A, k, AbsL(x[j].re), AbsL(x[j].im), 1.01L);
        sec.mark(k, false);
      }
    } else {
      if (A.elementCount + 3 > circuit::maxElements) {
        refuseTooLarge();
        return false;
      }
      A.elementCount += 3;
      ++sec.count;
      const int k = A.elementCount;
      if (omega == 0.0L) {
        // The high-pass section is the low-pass one of the reciprocal root, kept as it
        // is by the class transformation.
        writeRealSection(A, k, highPass ? 1.0L / sigma : sigma);
        if (highPass) A.pairValueD[k - 2] = 1.0L / AbsL(sigma);
        sec.mark(k, true);
      } else {
        complexl zr(sigma, omega);
        if (highPass) zr = complexl(1.0L, 0.0L) / zr;
        writeSection(A, k, zr.re, AbsL(zr.im), 1.05L);
        sec.mark(k, false);
      }
    }
  }
  return true;
}

// Element k of the ladder into the class and frequency of the design (the band classes
// write their slots 2k - 1 and 2k, or k + zShift for a band stop).
struct ClassForm {
  bool lowPass, highPass, bandPass, bandStop, bandClass, dip;
};

void transformElement(circuit& A, int k, const ClassForm& c, const Band& band, const Sections& sec, int& zShift) {
  const long double f0 = band.f0, bw = band.bw, w0 = band.w0;
  const unsigned char kind = A.kind[k];
  if (A.equalizerMember[k] && !c.bandPass && !c.bandStop) A.pairValueA[k] /= f0;
  const bool inSection = sec.start[k] != 0;
  if ((c.lowPass && !c.bandPass && !c.bandStop && !c.highPass) || (c.highPass && inSection && !c.bandClass)) {
    if (kind == kindArm) {
      A.resonatorL[k] /= f0;
      A.resonatorC[k] /= f0;
    } else {
      A.value[k] /= f0;
    }
  } else if (c.highPass && !c.bandPass && !c.bandStop && !c.dip) {
    if (kind == kindL) {
      if (A.value[k] != 0.0L) A.value[k] = 1.0L / (A.value[k] * f0);
      A.kind[k] = kindC;
    } else if (kind == kindC) {
      A.value[k] = 1.0L / (A.value[k] * f0);
      A.kind[k] = kindL;
    } else if (kind == kindArm) {
      const long double L = A.resonatorL[k], C = A.resonatorC[k];
      A.resonatorL[k] = 1.0L / (C * f0);
      A.resonatorC[k] = 1.0L / (L * f0);
    }
  } else if (c.bandPass) {
    const unsigned char pos = A.position[k];
    if (kind == kindL) {
      const long double L = A.value[k];
      A.kind[2 * k] = kindL;
      A.value[2 * k] = L / bw;
      A.kind[2 * k - 1] = kindC;
      A.value[2 * k - 1] = bw / (w0 * w0 * L);
      A.position[2 * k] = A.position[2 * k - 1] = series;
    } else if (kind == kindC) {
      const long double C = A.value[k];
      A.kind[2 * k] = kindC;
      A.value[2 * k] = C / bw;
      A.kind[2 * k - 1] = kindL;
      A.value[2 * k - 1] = bw / (w0 * w0 * C);
      A.position[2 * k] = A.position[2 * k - 1] = shunt;
    } else if (kind == kindArm) {
      A.position[2 * k] = pos;
      splitArm(A, k, 2 * k, 2 * k - 1, true, w0, bw);
    }
  } else if (c.bandStop) {
    const int slot = k + zShift;
    if (kind == kindL) {
      const long double C = 1.0L / (A.value[k] * bw);
      A.kind[slot] = kindArm;
      A.position[slot] = series;
      A.resonatorC[slot] = C;
      A.resonatorL[slot] = 1.0L / (w0 * w0 * C);
      A.value[slot] = 0.0L;
    } else if (kind == kindC) {
      const long double L = 1.0L / (A.value[k] * bw);
      A.kind[slot] = kindArm;
      A.position[slot] = shunt;
      A.resonatorL[slot] = L;
      A.resonatorC[slot] = 1.0L / (w0 * w0 * L);
      A.value[slot] = 0.0L;
    } else if (kind == kindArm) {
      splitArm(A, k, slot, slot - 1, false, w0, bw);
      --zShift;
    }
  } else {
    if (kind == kindArm) {
      A.resonatorL[k] /= f0;
      A.resonatorC[k] /= f0;
    } else {
      A.value[k] /= f0;
    }
  }
}

// The class transformation and frequency scaling of the ladder of n elements and its
// sections; A.elementCount becomes the transformed count.
bool transformClass(circuit& A, int n, const LadderSpec& request, bool highPass, const Band& band, Sections& sec) {
  const LadderDesign& d = request.design;
  const int type = request.function->design.filterType;
  const int z = type >= 4 ? protoZeros.count : (type == 2 || type == 3 ? d.stopBandZeroCount : 0);
  const ClassForm c{d.lowPass, highPass, d.bandPass && d.filterOrderHi == 0, d.bandStop && d.filterOrderHi == 0,
                    d.bandPass || d.bandStop, diplexer(A.design)};
  const long double f0 = band.f0;
  const int s = sec.count;
  const int count = A.elementCount;
  // A band stop turns each arm into two slots: the shift is the ladder's own count of arms
  // (a typed function's zeros need not be the prototype's zero count).
  int arms = 0;
  for (int k = 1; k <= count; ++k) arms += A.kind[k] == kindArm ? 1 : 0;
  if ((c.bandPass && 2 * count > circuit::maxElements) || (c.bandStop && count + arms > circuit::maxElements)) {
    refuseTooLarge();
    return false;
  }
  int zShift = arms;
  for (int k = count; k >= 1; --k) transformElement(A, k, c, band, sec, zShift);
  if (c.bandPass || c.bandStop) {
    for (int k = 2 * n + 1; k <= 2 * n + 3 * s; ++k) {
      if (A.equalizerMember[k]) A.pairValueA[k] /= f0;
      if (A.kind[k] == kindArm) {
        A.resonatorL[k] /= f0;
        A.resonatorC[k] /= f0;
      } else {
        A.value[k] /= f0;
      }
    }
  }
  if (c.bandPass) {
    if (2 * n + 3 * s > circuit::maxElements) {
      refuseTooLarge();
      return false;
    }
    A.elementCount = 2 * n + 3 * s;
  }
  if (c.bandStop) {
    if (n + z > circuit::maxElements || n + z + 3 * s > circuit::maxElements) {
      refuseTooLarge();
      return false;
    }
    const int shift = 2 * n - (n + z);
    for (int k = 2 * n + 1; k <= 2 * n + 3 * s; ++k) {
      const int to = k - shift;
      A.kind[to] = A.kind[k];
      A.position[to] = A.position[k];
      A.value[to] = A.value[k];
      A.resonatorL[to] = A.resonatorL[k];
      A.resonatorC[to] = A.resonatorC[k];
      A.equalizerMember[to] = A.equalizerMember[k];
      A.sectionPart[to] = A.sectionPart[k];
      A.pairValueA[to] = A.pairValueA[k];
      A.pairValueD[to] = A.pairValueD[k];
      A.coupling[to] = A.coupling[k] > 0 ? A.coupling[k] - shift : (A.coupling[k] < 0 ? A.coupling[k] + shift : 0);
      sec.start[to] = sec.start[k] != 0 ? sec.start[k] - shift : 0;
      sec.real[to] = sec.real[k];
    }
    A.elementCount = n + z + 3 * s;
  }
  for (int k = 1; k <= A.elementCount; ++k)
    if (A.equalizerMember[k]) A.pairValueD[k] *= f0;
  return true;
}

// The second list of all-pass zeros, unscaled (the builds of the working function leave it
// empty).
bool addExtraSections(circuit& A, Sections& sec) {
  for (int r = 1; r <= ladderExtraRoots.count; ++r) {
    if (ladderExtraRoots.root[r].im == 0.0L) continue;
    if (A.elementCount + 3 > circuit::maxElements) {
      refuseTooLarge();
      return false;
    }
    A.elementCount += 3;
    writeSection(A, A.elementCount, ladderExtraRoots.root[r].re, AbsL(ladderExtraRoots.root[r].im), 1.05L);
    sec.mark(A.elementCount, false);
  }
  sec.count += ladderExtraRoots.count;
  return true;
}

// The impedance level rl and the Q frequencies; then each plain L and C next to one of the
// other kind in the same branch is marked as a pair resonating at their frequency.
void scaleImpedance(circuit& A, long double rl, const Band& band, const Sections& sec) {
  const int n = A.elementCount;
  for (int k = 1; k <= n; ++k) {
    A.qFrequency[k] = sec.start[k] != 0 ? A.pairValueD[sec.start[k]] : band.w0;
    if (A.equalizerMember[k]) {
      if (A.sectionPart[k] == 1) A.pairValueA[k] *= rl;
      else A.pairValueA[k] /= rl;
    }
    if (A.kind[k] == kindL) A.value[k] *= rl;
    if (A.kind[k] == kindC) A.value[k] /= rl;
    if (A.kind[k] == kindArm) {
      if (A.resonatorL[k] == 0.0L) {
        A.kind[k] = kindC;
        A.value[k] = A.resonatorC[k] / rl;
      } else {
        A.resonatorL[k] *= rl;
        A.resonatorC[k] /= rl;
        A.qFrequency[k] = 1.0L / sqrtl(AbsL(A.resonatorL[k] * A.resonatorC[k]));
      }
    }
  }
  for (int k = 1; k < n; ++k) {
    const bool pairLC = (A.kind[k] == kindL && A.kind[k + 1] == kindC) || (A.kind[k] == kindC && A.kind[k + 1] == kindL);
    if (pairLC && A.position[k] == A.position[k + 1] && A.group[k] == 0 && A.coupling[k] == 0 &&
        A.coupling[k + 1] == 0 && sec.start[k] == 0 && sec.start[k + 1] == 0) {
      A.group[k] = 1;
      A.group[k + 1] = -1;
      const long double product = A.value[k + 1] * A.value[k];
      A.qFrequency[k] = A.qFrequency[k + 1] = product != 0.0L ? 1.0L / sqrtl(AbsL(product)) : band.f0;
      ++k;
    }
  }
}

// B, the dual of A's first ladderEnd elements (the sections stay at the load end as they
// are).
void formDual(const circuit& A, circuit& B, int ladderEnd, long double rl) {
  B = A;
  for (int k = 1; k <= ladderEnd; ++k) {
    B.position[k] = static_cast<unsigned char>(A.position[k] == series ? shunt : series);
    if (A.kind[k] == kindC) {
      B.kind[k] = kindL;
      B.value[k] = A.value[k] * rl * rl;
    } else if (A.kind[k] == kindL) {
      B.kind[k] = kindC;
      B.value[k] = A.value[k] / (rl * rl);
    } else if (A.kind[k] == kindArm) {
      B.resonatorC[k] = A.resonatorL[k] / (rl * rl);
      B.resonatorL[k] = A.resonatorC[k] * rl * rl;
    }
  }
}

// Each ladder at its own terminations. A's far end realises RL Z(0) and B's RL / Z(0), one
// of them the user's source and the other RL^2 over it. The one already at the source is
// right as extracted; the other is turned end for end and scaled by 1/Z(0) (A) or Z(0)
// (B), which brings its far end to RL and its source end to the same source. The
// even-order equal-ripple designs whose network holds the source below RL end at that
// working source, below RL whichever side the user's source is on.
void placeTerminations(const LadderSpec& request, circuit& A, circuit& B, int ladderEnd, long double rs, long double rl) {
  const poly2l& function = *request.function;
  // An asymmetric ladder ends at the source its extraction found; the dual ends at its dual.
  if (function.design.filterOrderHi != 0 && A.sourceOhms != 0.0L) B.sourceOhms = rl * rl / A.sourceOhms;
  if (rs == 0.0L || rl == 0.0L || function.design.filterOrderHi != 0 || diplexer(A.design)) return;
  const long double z0 = function.numerator.c[0] / function.denominator.c[0];
  if (!std::isfinite(static_cast<double>(z0)) || !(z0 > 0.0L) || z0 == 1.0L) return;
  const bool sourceAbove = rs > rl && !request.design.sourceBelowDcLoss;
  const bool keepA = (z0 > 1.0L) == sourceAbove;
  reverseAndScale(keepA ? B : A, ladderEnd, keepA ? z0 : 1.0L / z0);
  A.sourceOhms = B.sourceOhms = keepA ? rl * z0 : rl / z0;
}

// The losses of the default element Q values (0: none).
void stateLosses(circuit& r, long double cq, long double lq) {
  r.resistiveAnalysis = 0;
  for (int k = 1; k <= r.elementCount; ++k) {
    const long double w = r.qFrequency[k];
    if (r.kind[k] == kindC) {
      r.lossResistance[k] = cq != 0.0L ? cq / (w * r.value[k]) : 0.0L;
      r.q[k] = cq;
    } else if (r.kind[k] == kindL) {
      r.lossResistance[k] = lq != 0.0L ? w * r.value[k] / lq : 0.0L;
      r.q[k] = lq;
    } else if (r.kind[k] == kindArm) {
      r.resonatorLLoss[k] = lq != 0.0L ? w * r.resonatorL[k] / lq : 0.0L;
      r.resonatorLQ[k] = lq;
      r.resonatorCLoss[k] = cq != 0.0L ? cq / (w * r.resonatorC[k]) : 0.0L;
      r.resonatorCQ[k] = cq;
    }
    if (r.equalizerMember[k]) {
      if (r.sectionPart[k] == 0) {
        r.pairValueB[k] = cq != 0.0L ? cq / (r.pairValueD[k] * r.pairValueA[k]) : 0.0L;
        r.pairValueC[k] = cq;
      } else if (r.sectionPart[k] == 1) {
        r.pairValueB[k] = lq != 0.0L ? r.pairValueD[k] * r.pairValueA[k] / lq : 0.0L;
        r.pairValueC[k] = lq;
      }
    }
  }
}

}  // namespace

bool FinishLadder(const LadderSpec& request, circuit& A, circuit& B, int n, long double rs, long double rl, bool highPass,
                  bool sourceFixed) {
  const LadderRecords& records = request.records;
  if (!BuildResonatorVariants(A, *records.resonators[0], *records.resonators[1], *records.resonators[2],
                              *records.resonators[3], -1.0, 0) ||
      !BuildResonatorVariants(A, *records.resonators[4], *records.resonators[5], *records.resonators[6],
                              *records.resonators[7], -1.0, 1))
    for (circuit* r : records.resonators)
      if (r != nullptr) r->valid = 0;
  A.bandSplit = 0;

  const Band band = bandOf(request, A);
  // sec.start marks every slot of a section with its first slot.
  Sections sec;
  const bool dip = request.design.diplexer1 || request.design.diplexer2;
  if (!dip && !addEqualizerSections(A, n, request.design, highPass, band, sec)) return false;
  if (!transformClass(A, n, request, highPass, band, sec)) return false;
  if (!addExtraSections(A, sec)) return false;
  n = A.elementCount;
  scaleImpedance(A, rl, band, sec);

  // Terminations of A, then the dual B.
  if (!sourceFixed) A.sourceOhms = rs;
  A.loadOhms = rl;
  A.valid = 1;
  // The leading elements before the first equaliser member or coupling mark: the tail the
  // merge appends to the coupled-resonator records.
  int leading = 0;
  while (leading < n && !A.equalizerMember[leading + 1] && A.coupling[leading + 1] == 0) ++leading;
  const int ladderEnd = n - 3 * sec.count;
  formDual(A, B, ladderEnd, rl);
  placeTerminations(request, A, B, ladderEnd, rs, rl);

  if (!FormCoupledCoilTees(A)) return false;

  const long double cq = request.inputs.capacitorQ, lq = request.inputs.inductorQ;
  stateLosses(A, cq, lq);
  stateLosses(B, cq, lq);
  int sections = 0;
  for (int k = 1; k < A.elementCount; ++k)
    if ((A.coupling[k] > 0 && A.balancedPresent[k + 1]) || (A.equalizerMember[k] && A.group[k] == 0)) ++sections;
  A.sectionCount = B.sectionCount = sections;
  // The coupled-resonator records take the ladder's tail; with none of them built (they are
  // marked invalid above) the merge leaves them as they are.
  circuit* resonators[8];
  for (int j = 0; j < 8; ++j) resonators[j] = records.resonators[j];
  if (resonators[0] != nullptr) MergeCircuits(A, resonators, leading);
  return true;
}

}  // namespace ladderfinish
