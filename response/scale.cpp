#include "response/scale.h"

#include <algorithm>
#include <cmath>

#include "numeric/mathl.h"
#include "records/viewstates.h"

namespace {

constexpr double kLargest = 1e300;  // keeps the 1e-4 working units inside the double range

bool isPoleZeroKind(int kind) { return kind == graphSPlane || kind == graphZPlane; }

double pow10(double e) { return std::pow(10.0, e); }

// The curve's extremes as the scaling reads them: finite and at most 1e300 in magnitude.
void finiteExtremes(data& rec, int n) {
  double& lo = rec.curveMin[n];
  double& hi = rec.curveMax[n];
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    double fmin = kLargest, fmax = -kLargest;
    bool any = false;
    if (n < graphHorizontalAxis && !rec.hasRoots) {
      const int last = std::clamp(rec.pointCount, 0, graphMaxPointIndex);
      for (int j = 0; j <= last; ++j) {
        const double v = rec.curve[n][j];
        if (!std::isfinite(v)) continue;
        fmin = std::min(fmin, v);
        fmax = std::max(fmax, v);
        any = true;
      }
    }
    if (std::isfinite(lo) && any) fmin = std::min(fmin, lo);
    if (std::isfinite(hi) && any) fmax = std::max(fmax, hi);
    lo = any ? fmin : -1.0;
    hi = any ? fmax : 1.0;
  }
  lo = std::clamp(lo, -kLargest, kLargest);
  hi = std::clamp(hi, -kLargest, kLargest);
  if (lo > hi) std::swap(lo, hi);  // a record whose search found no point
}

// Held limits of the kind, or the overlay's first drawing stored as held.
void applyHeldLimits(data& rec, int n) {
  const int kind = rec.graphKind;
  if (kind > graphZPlane) return;
  heldlimits& held = heldGraphLimits[kind];
  const bool restore = holdLimits[kind] != 0 || rec.overlayStarted != 0;
  if (!restore && rec.overlayMode == 0) return;
  const bool poleZero = isPoleZeroKind(kind);
  auto each = [&](int i) {
    if (restore) {
      rec.userMin[i] = held.minimum[i];
      rec.userMax[i] = held.maximum[i];
      rec.minFixed[i] = rec.maxFixed[i] = 1;
    } else {
      held.minimum[i] = rec.userMin[i];
      held.maximum[i] = rec.userMax[i];
    }
  };
  if (poleZero) {
    for (int i : {0, 1, graphHorizontalAxis}) each(i);
  } else {
    for (int i = 0; i <= n && i < graphAxes; ++i) each(i);
  }
  const int counts = poleZero ? 2 : 1;
  for (int d = 0; d < counts; ++d) {
    if (restore) {
      rec.divsFixed[d] = 1;
      rec.userDivs[d] = held.divisions[d];
    } else {
      held.divisions[d] = rec.userDivs[d];
    }
  }
}

// A fixed end of axis n replaces the automatic one; a free end is copied into the user's.
void applyUserEnds(data& rec, int n, double& lo, double& hi) {
  if (rec.minFixed[n])
    lo = rec.userMin[n];
  else
    rec.userMin[n] = lo;
  if (rec.maxFixed[n])
    hi = rec.userMax[n];
  else
    rec.userMax[n] = hi;
}

// x / 2 is a whole number (within the rounding of the step arithmetic).
bool isEven(double x) {
  const double half = x / 2.0;
  return std::fabs(half - double(RoundNearestD(half))) < 1e-6;
}

// The range the axis is scaled to: the curve's extremes, or about the origin when they
// are both 0 (a pole-zero graph takes its horizontal axis's extremes), widened to 0 when
// they lie within a tenth of each other.
void axisRange(data& rec, int n, bool poleZero, double& lo, double& hi) {
  if (rec.curveMin[n] > -1e-300 && rec.curveMin[n] < 1e-300) rec.curveMin[n] = 0.0;
  lo = rec.curveMin[n];
  hi = rec.curveMax[n];
  if (lo == 0.0 && hi == 0.0) {
    if (poleZero) {
      finiteExtremes(rec, graphHorizontalAxis);
      hi = std::max(std::fabs(rec.curveMin[5]), std::fabs(rec.curveMax[5]));
      lo = -hi;
    } else {
      lo = -1.0;
      hi = 1.0;
    }
  } else if (lo != 0.0 && std::fabs(hi / lo - 1.0) < 0.1) {
    if (lo > 0.0) lo = 0.0;
    if (hi < 0.0) hi = 0.0;
  }
}

// The ends P above hi4 and Q below lo4 (working units): powers of ten, then tenths of them.
void roundedEnds(double hi4, double lo4, double& P, double& Q) {
  P = 0.0, Q = 0.0;
  if (hi4 > 0.0) P = pow10(std::ceil(std::log10(hi4)));
  if (hi4 < 0.0) P = -pow10(std::floor(std::log10(-hi4)));
  if (lo4 > 0.0) Q = pow10(std::floor(std::log10(lo4)));
  if (lo4 < 0.0) Q = -pow10(std::ceil(std::log10(-lo4)));
  if (Q != 0.0 && std::fabs(P / Q) > 50.0) Q = 0.0;
  if (P != 0.0 && std::fabs(Q / P) > 50.0) P = 0.0;
  if (P > 0.0) {
    for (int k = 1; k <= 10; ++k)
      if (k * P / 10.0 > hi4) {
        P = k * P / 10.0;
        break;
      }
  }
  if (Q > 0.0) {
    for (int k = 10; k >= 1; --k)
      if (k * Q / 10.0 < lo4) {
        Q = k * Q / 10.0;
        break;
      }
  } else if (Q < 0.0) {
    for (int k = 1; k <= 10; ++k)
      if (k * Q / 10.0 < lo4) {
        Q = k * Q / 10.0;
        break;
      }
  }
}

// The first division count between the ends (D when they are equal); ends of both signs
// take a common step.
int firstDivisionCount(double& P, double& Q, int D) {
  if (P * Q < 0.0) {
    const double aQ0 = std::fabs(Q);
    int np = int(std::trunc(10.0 * P / pow10(std::ceil(std::log10(P)))));
    int nq = int(std::trunc(10.0 * aQ0 / pow10(std::ceil(std::log10(aQ0)))));
    if (np == 0) np = 1;
    if (nq == 0) nq = 1;
    const double sP = P / np, sQ = aQ0 / nq;
    if (sP != sQ) {
      if (std::fabs(Q) < P) Q = -sP;
      if (std::fabs(Q) > P) P = sQ;
    }
    const double aQ = std::fabs(Q);
    if (aQ < P) return int(std::trunc(np + aQ / sP));
    if (aQ > P) return int(std::trunc(nq + P / sQ));
    return np + nq;
  }
  if (P != Q) return int(std::trunc(10.0 * (P - Q) / pow10(std::ceil(std::log10(P - Q)))));
  return D;
}

// The ends moved by whole steps until they just hold lo4..hi4 with more than four
// divisions, then halved in count when more than ten, an end moving out a step where the
// count or the parity of the ends asks for it.
void fitDivisions(double& P, double& Q, int& D, double hi4, double lo4) {
  if (D <= 2) D = 10;
  if (D <= 4) D = 2 * D;
  double step = (P - Q) / D;
  if (step == 0.0) step = 1.0;
  while (Q > lo4) {
    Q -= step;
    ++D;
  }
  while (P < hi4) {
    P += step;
    ++D;
  }
  for (;;) {
    while (P - hi4 >= 0.98 * step) {
      P -= step;
      --D;
    }
    while (lo4 - Q >= 0.98 * step) {
      Q += step;
      --D;
    }
    if (D > 4) break;
    D = 2 * D;
  }
  if (D <= 10) return;
  if (Q >= 0.0) {
    if (D % 2 != 0) {
      P += step;
      ++D;
    }
  } else if (P <= 0.0) {
    if (D % 2 != 0) {
      Q -= step;
      ++D;
    }
  } else {
    const bool evenP = isEven(P / step), evenQ = isEven(Q / step);
    if (evenP && !evenQ) {
      Q -= step;
      ++D;
    } else if (!evenP && evenQ) {
      P += step;
      ++D;
    } else if (!evenP && !evenQ) {
      P += step;
      Q -= step;
      D += 2;
    }
  }
  D /= 2;
}

// The automatic limits Q..P of axis n kept in the record; the horizontal axis of square
// axes takes the vertical axis's fixed ends.
void keepAutomaticLimits(data& rec, int n, double& P, double& Q, const double* maxOut, const double* minOut) {
  const bool square = rec.squareAxes != 0;
  if (n == graphHorizontalAxis && square) {
    if (rec.minFixed[0]) Q = minOut[0];
    if (rec.maxFixed[0]) P = maxOut[0];
  }
  rec.autoMin[n] = Q;
  rec.autoMax[n] = P;
  if (n == 0 && !rec.minFixed[0] && !rec.maxFixed[0]) {
    lastAutoVerticalMin = Q;
    lastAutoVerticalMax = P;
  }
  if (rec.graphKind == graphSPlane && square && (rec.minFixed[0] || rec.maxFixed[0]))
    rec.minFixed[0] = rec.maxFixed[0] = 1;
}

// The user's ends and divisions: fixed ones replace the automatic ones, free ones take
// them; the horizontal axis of square axes keeps the automatic span about the user's centre.
void applyUserLimits(data& rec, int n, double& P, double& Q, int& D) {
  const int kind = rec.graphKind;
  const bool poleZero = isPoleZeroKind(kind);
  const bool square = rec.squareAxes != 0;
  if (n == graphHorizontalAxis && square) {
    if (rec.minFixed[n] || rec.maxFixed[n]) {
      const double c = (rec.userMax[n] + rec.userMin[n]) / 2.0;
      const double h = (P - Q) / 2.0;
      P = c + h;
      Q = c - h;
    } else {
      rec.userMin[n] = Q;
      rec.userMax[n] = P;
    }
  } else {
    applyUserEnds(rec, n, Q, P);
  }
  auto divisions = [&](int d) {
    rec.autoDivs[d] = D;
    if (rec.divsFixed[d])
      D = rec.userDivs[d];
    else
      rec.userDivs[d] = D;
  };
  if (poleZero && n == graphHorizontalAxis && !square)
    divisions(1);
  else if (rec.curveAxis[n] == 1 || (kind == graphSPlane && n != graphHorizontalAxis))
    divisions(0);
}

// Equal scales on both axes of a pole-zero graph: the horizontal ends Q..P fitted to the
// plot's shape and the vertical axis's span, the vertical axis widened by a whole or half
// factor where the curve would not fit.
void equalPoleZeroScales(data& rec, double& P, double& Q, double* maxOut, double* minOut) {
  rec.aspectFactor = 1.0;
  const double r = rec.plotSize.y != 0 ? double(rec.plotSize.x) / rec.plotSize.y : 1.0;
  const double sV = maxOut[0] - minOut[0];
  const double sH = P - Q;
  if (sV < sH && sH != 0.0) {
    P *= sV / sH;
    Q *= sV / sH;
  }
  P *= r;
  Q *= r;
  const bool axis0Fixed = rec.minFixed[0] || rec.maxFixed[0];
  if (rec.curveMin[5] < Q && rec.curveMax[5] > P && !axis0Fixed && P != Q) {
    const double f = double(RoundNearestD(2.0 * (rec.curveMax[5] - rec.curveMin[5]) / (P - Q))) / 2.0;
    rec.aspectFactor = f;
    P *= f;
    Q *= f;
    maxOut[0] *= f;
    minOut[0] *= f;
    rec.drawnMin[0] = rec.userMin[0] = rec.autoMin[0] = lastAutoVerticalMin = minOut[0];
    rec.drawnMax[0] = rec.userMax[0] = rec.autoMax[0] = lastAutoVerticalMax = maxOut[0];
  } else if (axis0Fixed) {
    rec.autoMin[0] = lastAutoVerticalMin;
    rec.autoMax[0] = lastAutoVerticalMax;
  }
  const double span = rec.curveMax[5] - rec.curveMin[5];
  if (rec.curveMin[5] < Q && span < sH) {
    P -= sH - span;
    Q -= sH - span;
  }
}

}  // namespace

void ScaleGraphAxis(data& rec, int n, double* maxOut, double* minOut, int* divsOut, bool apply) {
  if (n < 0 || n >= graphAxes) return;
  const bool poleZero = isPoleZeroKind(rec.graphKind);
  applyHeldLimits(rec, n);
  finiteExtremes(rec, n);
  double lo = 0.0, hi = 0.0;
  axisRange(rec, n, poleZero, lo, hi);
  const double hi4 = 10000.0 * hi;
  const double lo4 = 10000.0 * lo;
  double P = 0.0, Q = 0.0;
  roundedEnds(hi4, lo4, P, Q);
  int D = firstDivisionCount(P, Q, divsOut[n]);
  fitDivisions(P, Q, D, hi4, lo4);
  P /= 10000.0;
  Q /= 10000.0;
  keepAutomaticLimits(rec, n, P, Q, maxOut, minOut);
  if (apply) applyUserLimits(rec, n, P, Q, D);
  if (poleZero && rec.squareAxes != 0 && n == graphHorizontalAxis) equalPoleZeroScales(rec, P, Q, maxOut, minOut);
  minOut[n] = Q;
  maxOut[n] = P;
  rec.drawnMin[n] = Q;
  rec.drawnMax[n] = P;
  divsOut[n] = std::max(D, 1);
}

void ScaleSecondAxis(data& rec, int p, int q, double* maxOut, double* minOut, int* divsOut) {
  if (p < 0 || p >= graphAxes || q < 0 || q >= graphAxes) return;
  ScaleGraphAxis(rec, q, maxOut, minOut, divsOut, false);
  const int N = std::max(divsOut[p], 1);
  const double cmin = rec.curveMin[q], cmax = rec.curveMax[q];

  double c = std::fabs((maxOut[q] - minOut[q]) / N);
  if (!(c > 0.0)) c = 1e-10;
  const double d = pow10(std::floor(std::log10(c)));
  const double e = c / d;
  double step = std::floor(e) * d;
  double hi = maxOut[q], lo = minOut[q];
  auto misses = [&] { return hi < cmax || lo > cmin; };

  bool finished = false;
  if (hi == 0.0) {
    lo = -N * step;
    if (lo > cmin) {
      step = std::ceil(e) * d;
      lo = -N * step;
    }
    finished = true;
  } else if (lo == 0.0) {
    hi = N * step;
    if (hi < cmax) {
      step = std::ceil(e) * d;
      hi = N * step;
    }
    finished = true;
  } else {
    hi = lo + N * step;
  }

  if (!finished) {
    if (misses() && hi * lo >= 0.0) {
      step = std::ceil(e) * d;
      if (hi == 0.0)
        lo = -N * step;
      else
        hi = lo + N * step;
    }
    int upward = 0, downward = 0;
    for (int pass = 0; pass < 50; ++pass) {
      while (hi <= cmax && upward < 50) {
        hi = lo + 2.0 * (hi - lo);
        ++upward;
      }
      while (lo >= cmin && downward < 50) {
        lo = hi - 2.0 * (hi - lo);
        ++downward;
      }
      if (hi * lo < 0.0) {
        // Shift the range so that a grid line falls on zero.
        const double s = (hi - lo) / N;
        double u = 0.0;
        double previous = lo;
        for (int l = 1; l <= N; ++l) {
          const double g = lo + s * l;
          if ((g > 0.0) != (previous > 0.0) || (g == 0.0) != (previous == 0.0)) {
            u = g;
            break;
          }
          previous = g;
        }
        hi -= u;
        lo -= u;
        if (misses()) {
          hi += s;
          lo += s;
          if (misses()) {
            hi -= s - u;
            lo -= s - u;
          }
        }
      }
      if (!misses()) break;
    }
  }

  if (hi == lo) hi = lo + 1.0;
  rec.autoMin[q] = lo;
  rec.autoMax[q] = hi;
  applyUserEnds(rec, q, lo, hi);
  rec.drawnMin[q] = minOut[q] = lo;
  rec.drawnMax[q] = maxOut[q] = hi;
  divsOut[q] = N;
}
