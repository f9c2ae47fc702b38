#include "passive/ladderpass.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/designobjects.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "numeric/mathl.h"
#include "passive/zeroextraction.h"
#include "poly/partialfractions.h"

namespace {

bool isZero(const polyl& p) {
  for (int i = 0; i <= p.degree; ++i)
    if (p.c[i] != 0.0L) return false;
  return true;
}

// A denominator that vanishes at s = 0: its constant term 0, or below 1e-8 of its largest
// coefficient (what rounding leaves of a zero the extraction has made).
bool hasPoleAtOrigin(const polyl& q) {
  if (q.degree < 1) return false;
  long double largest = 0.0L;
  for (int i = 0; i <= q.degree; ++i) largest = std::max(largest, AbsL(q.c[i]));
  return AbsL(q.c[0]) <= 1e-8L * largest;
}

// A copy of the coefficients in use (the slots above the degree carry no meaning): the
// extraction passes copy their working polynomials many times.
void copyCoefficients(polyl& to, const polyl& from) {
  const int d = std::clamp(from.degree, 0, polyl::capacity);
  to.degree = from.degree;
  to.flag = from.flag;
  std::copy(from.c, from.c + d + 1, to.c);
}

}  // namespace

namespace ladderpass {

bool ExtractPass(circuit& A, const poly2l& function, int n, const PassDesign& design, const Window& window,
                 bool& outOfWindow, const long double* exact, bool probe) {
  outOfWindow = false;
  const param& fp = function.design;
  int zerosLeft = protoZeros.count;
  int asymmetricLeft = std::min(fp.filterOrder, fp.filterOrderHi);
  const bool dualStart = (A.design.diplexer1 || A.design.diplexer2) && design.highPass && n % 2 == 0;
  A.kind[n + 1] = A.position[n + 1] = dualStart ? 1 : 0;
  if (n + 2 < circuit::slotCount) A.kind[n + 2] = 24;
  polyl P = function.numerator, Q = function.denominator;
  int hint = -1;
  auto out = [&](long double v) { return v < window.low || v > window.high; };
  int i = n;
  while (i >= 1) {
    if (probe && outOfWindow) return true;
    A.stepFlag[i] = 0;
    A.balancedPresent[i] = 0;
    int kind = hint;
    if (kind != 0 && kind != 1) kind = A.kind[i + 1] <= 1 ? 1 - A.kind[i + 1] : A.kind[i + 2];
    hint = -1;
    A.kind[i] = static_cast<unsigned char>(kind);
    A.position[i] = static_cast<unsigned char>(1 - A.position[i + 1]);
    if (zerosLeft > 0 && !dualStart && i >= 2) {
      // A working copy of the function (a poly2l is about 7 KB); only its two polynomials
      // and the design are read.
      poly2l f;
      copyCoefficients(f.numerator, P);
      copyCoefficients(f.denominator, Q);
      f.design = fp;
      bool taken = false;
      if (asymmetricLeft > 2 && zerosLeft > 1 && i >= 4) {
        const int saved = A.elementCount;
        A.elementCount = i - 2;  // the series values land in slots i - 1 and i
        taken = ExtractTransmissionZeroPair(zerosLeft, f, A, i, window.low);
        A.elementCount = saved;
        if (taken) {
          // The arm L s + 1/(C s) in series: L at i (the kind of a pole at infinity), C at
          // i - 1 (the other kind).
          A.kind[i - 1] = static_cast<unsigned char>(A.kind[i] <= 1 ? 1 - A.kind[i] : kindC);
          A.position[i - 1] = series;
          A.kind[i - 2] = A.kind[i - 3] = kindArm;
          A.position[i - 2] = A.position[i - 3] = shunt;
          const bool swap = A.kind[i] == kindC;
          A.resonatorL[i - 2] = swap ? A.pairValue2 : A.pairValue1;
          A.resonatorC[i - 2] = swap ? A.pairValue1 : A.pairValue2;
          A.resonatorL[i - 3] = swap ? A.pairValue4 : A.pairValue3;
          A.resonatorC[i - 3] = swap ? A.pairValue3 : A.pairValue4;
          A.position[i] = series;
          asymmetricLeft -= 2;
          for (int j : {i, i - 1})
            if (out(A.value[j])) outOfWindow = true;
          copyCoefficients(P, f.numerator);
          copyCoefficients(Q, f.denominator);
          // The ladder goes on in the series branch with the kind of element i.
          hint = A.kind[i];
          i -= 4;
          continue;
        }
      }
      if (!taken) {
        const int saved = A.elementCount;
        A.elementCount = i - 1;  // the series value lands in slot i
        const long double keep = A.value[i];
        taken = ExtractTransmissionZero(zerosLeft, f, A, i, window.low);
        A.elementCount = saved;
        if (taken) {
          A.kind[i - 1] = kindArm;
          A.position[i - 1] = static_cast<unsigned char>(1 - A.position[i]);
          const bool swap = A.kind[i] == kindC;
          A.resonatorL[i - 1] = swap ? A.pairValue2 : A.pairValue1;
          A.resonatorC[i - 1] = swap ? A.pairValue1 : A.pairValue2;
          if (out(A.value[i])) outOfWindow = true;
          if ((A.resonatorL[i - 1] < window.low && A.resonatorC[i - 1] < window.low) ||
              (A.resonatorL[i - 1] > window.high && A.resonatorC[i - 1] > window.high))
            outOfWindow = true;
          copyCoefficients(P, f.numerator);
          copyCoefficients(Q, f.denominator);
          i -= 2;
          continue;
        }
        A.value[i] = keep;
      }
    }
    // The pole at infinity by division.
    polyl quotient, remainder;
    if (!isZero(Q)) {
      const poly2l d = DividePolynomials(P, Q);
      quotient = d.numerator;
      remainder = d.denominator;
      if (fp.filterType == filterTypeCode(FilterType::ChebyshevI) && asymmetricLeft != 0 && P.degree > 1) quotient.c[0] = 0.0L;
      A.value[i] = exact != nullptr && !dualStart ? exact[i] : quotient.c[quotient.degree];
    }
    const long double rl = design.load;
    if (fp.filterOrderHi != 0 && (i == 1 || (i == 2 && asymmetricLeft > 0))) {
      const long double q0 = quotient.c[0];
      if (A.kind[i] == kindL) A.sourceOhms = AbsL(rl * q0);
      else if (q0 != 0.0L) A.sourceOhms = AbsL(rl / q0);
    }
    if (out(A.value[i])) outOfWindow = true;
    if (asymmetricLeft > 0 && i > 1 && !dualStart && !(A.sourceOhms == 0.0L && n % 2 == 1 && i == n) &&
        hasPoleAtOrigin(Q)) {
      // A transmission zero at the origin. The rest after the pole at infinity, r/Q, keeps
      // the function's pole at s = 0 (Q(0) = 0): it goes whole as element i - 1 in the same
      // branch as element i (a series capacitor after a series element, a shunt inductor
      // after a shunt one). What is left vanishes at 0 and at infinity, so the ladder goes
      // on in the other branch with the pole at infinity of its reciprocal.
      --asymmetricLeft;
      const int k = i - 1;
      A.position[k] = A.position[i];
      A.kind[k] = A.position[k] == series ? kindC : kindL;
      polyl q1 = Q;
      q1 >>= 1;
      const long double K = remainder.c[0] / q1.c[0];
      if (!(AbsL(static_cast<double>(K)) >= 1e-10) || !std::isfinite(static_cast<double>(K))) {
        morvane::ShowNotice("Error!", "Circuit is not implementable");
        return false;
      }
      A.value[k] = 1.0L / K;
      polyl rest = remainder - q1 * K;
      rest >>= 1;
      P = q1;
      Q = rest;
      hint = A.position[k] == series ? kindC : kindL;
      i -= 2;
      continue;
    }
    P = Q;
    Q = remainder;
    --i;
  }
  return true;
}

long double SpreadOf(const circuit& A, const Window& w, bool& outside) {
  long double lo = 1.0L, hi = 1.0L;
  outside = false;
  auto take = [&](long double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    if (v < w.low || v >= w.high) outside = true;
  };
  for (int k = 1; k <= A.elementCount; ++k) {
    if (A.kind[k] == kindC || A.kind[k] == kindL) take(A.value[k]);
    if (A.kind[k] == kindArm) {
      take(A.resonatorL[k]);
      take(A.resonatorC[k]);
    }
  }
  if (lo < 0.0L) return 1e9L;
  return AbsL(logl(hi) - logl(lo));
}

void PlaceOrder(const rootl& base, int rotation, int a, int b) {
  const int m = base.count;
  ladderRoots = base;
  if (rotation != 0)
    for (int k = 1; k <= m; ++k) {
      const int from = ((rotation + k - 1) % m) + 1;
      ladderRoots.root[k] = base.root[from];
      ladderRoots.tag[k] = base.tag[from];
    }
  const int i = std::min(b, m), j = std::min(a, m);
  std::swap(ladderRoots.root[i], ladderRoots.root[j]);
  std::swap(ladderRoots.tag[i], ladderRoots.tag[j]);
}

// A copy of A for each order: a circuit is about 40 KB, so the two are kept off the stack.
bool TakeBestWholeOrder(circuit& A, const poly2l& function, int n, const PassDesign& design, const Window& window,
                        const rootl& base) {
  const int m = base.count;
  int order[kWholeOrderZeros];
  for (int k = 0; k < m; ++k) order[k] = k + 1;
  const auto copies = std::make_unique<circuit[]>(2);
  circuit& trial = copies[0];
  circuit& best = copies[1];
  long double bestSpread = 2e9L;
  do {
    ladderRoots = base;
    for (int k = 1; k <= m; ++k) {
      ladderRoots.root[k] = base.root[order[k - 1]];
      ladderRoots.tag[k] = base.tag[order[k - 1]];
    }
    trial = A;
    bool outOfWindow = false, outside = false;
    if (!ExtractPass(trial, function, n, design, window, outOfWindow, nullptr, false)) return false;
    const long double spread = SpreadOf(trial, window, outside);
    if (spread < bestSpread) {
      bestSpread = spread;
      best = trial;
    }
  } while (std::next_permutation(order, order + m));
  A = best;
  return true;
}

}  // namespace ladderpass
