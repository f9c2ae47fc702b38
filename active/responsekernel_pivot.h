#pragma once
// The elimination order a block of the double cascade kernel (active/responsekernel.cpp)
// takes for each of its nodal stages, found once per block at its middle point.

#include <cmath>

#include "active/responsekernel.h"

namespace activekernel {

// The elimination order of a single-amplifier stage's system for one block: pivot[k] the
// row that eliminates unknown k (partial pivoting on |re| + |im| at one frequency, the
// load left out), and the entries that are or become non-zero on the way.
// Left unset but by FindPivotOrder (a block holds one for every stage of the cascade,
// and only its nodal stages' are read), which writes the rows and columns of its system.
// The pattern is kept as lists too, so that the elimination and the solves walk only the
// entries that are there (testing every place of the square cost the records a fifth of
// their time): below[k] the rows unknown k's pivot eliminates, in rising order, and
// right[k] the columns past k of its pivot row, the right-hand side left out.
struct PivotOrder {
  static constexpr int rows = NodalStage::maxUnknowns, columns = NodalStage::maxUnknowns + 1;
  int pivot[rows];
  bool entry[rows][columns];
  bool initial[rows][columns];  // the entries of the system itself
  unsigned char below[rows][rows], belowCount[rows];  // bytes: a block keeps an order per stage
  unsigned char right[rows][rows], rightCount[rows];
  // the residuals' terms of each row of the system itself (its right-hand side aside), in
  // rising columns, each with the parts its product takes (see Residual)
  static constexpr unsigned char unitPlus = 1, unitMinus = 2, realPart = 4, imaginaryPart = 8;
  struct Term {
    unsigned char col, kind;
  };
  Term term[rows][rows];
  unsigned char termCount[rows];
  bool valid;
};

// The parts of the residual's product at entry (row, col) of the system: an op-amp's
// constraint or output current (+-1, exact), the real part a (+ z u, + the load) and the
// imaginary part w b (+ z u, + the load) where present.
inline unsigned char TermKind(const NodalStage& ns, int row, int col) {
  const bool loaded = row == ns.loadEntry && col == row;
  const double a = ns.a[row][col], aLow = ns.aLow[row][col];
  const bool inZ = ns.z[row][col] != 0.0 || ns.zLow[row][col] != 0.0;
  unsigned char kind = 0;
  if (!loaded && !inZ && aLow == 0.0 && (a == 1.0 || a == -1.0))
    kind = a == 1.0 ? PivotOrder::unitPlus : PivotOrder::unitMinus;
  else if (loaded || inZ || a != 0.0 || aLow != 0.0)
    kind = PivotOrder::realPart;
  if (loaded || inZ || ns.b[row][col] != 0.0 || ns.bLow[row][col] != 0.0) kind |= PivotOrder::imaginaryPart;
  return kind;
}

inline PivotOrder FindPivotOrder(const NodalStage& ns, double w, double ur, double ui) {
  PivotOrder o;
  o.valid = false;
  const int n = ns.n;
  double re[PivotOrder::rows][PivotOrder::columns], im[PivotOrder::rows][PivotOrder::columns];
  for (int r = 0; r < n; ++r)
    for (int col = 0; col <= n; ++col) {
      re[r][col] = ns.a[r][col] + ns.z[r][col] * ur;
      im[r][col] = w * ns.b[r][col] + ns.z[r][col] * ui;
      o.entry[r][col] = ns.sizeA[r][col] + ns.sizeB[r][col] + ns.sizeZ[r][col] > 0.0 || (r == ns.loadEntry && col == r);
      o.initial[r][col] = o.entry[r][col];
    }
  for (int r = 0; r < n; ++r) {
    o.termCount[r] = 0;
    for (int col = 0; col < n; ++col)
      if (o.initial[r][col])
        o.term[r][o.termCount[r]++] = PivotOrder::Term{static_cast<unsigned char>(col), TermKind(ns, r, col)};
  }
  bool used[PivotOrder::rows] = {};
  for (int k = 0; k < n; ++k) {
    int p = -1;
    double best = -1.0;
    for (int r = 0; r < n; ++r) {
      if (used[r] || !o.entry[r][k]) continue;
      const double size = std::fabs(re[r][k]) + std::fabs(im[r][k]);
      if (size > best) {
        best = size;
        p = r;
      }
    }
    if (p < 0) return o;  // no row left for unknown k: singular in structure
    o.pivot[k] = p;
    used[p] = true;
    o.belowCount[k] = o.rightCount[k] = 0;
    for (int r = 0; r < n; ++r)
      if (!used[r] && o.entry[r][k]) o.below[k][o.belowCount[k]++] = static_cast<unsigned char>(r);
    for (int col = k + 1; col < n; ++col)
      if (o.entry[p][col]) o.right[k][o.rightCount[k]++] = static_cast<unsigned char>(col);
    const double m = re[p][k] * re[p][k] + im[p][k] * im[p][k];
    const double ir = m > 0.0 ? re[p][k] / m : 0.0, ii = m > 0.0 ? -im[p][k] / m : 0.0;
    for (int r = 0; r < n; ++r) {
      if (used[r] || !o.entry[r][k]) continue;
      const double lr = re[r][k] * ir - im[r][k] * ii, li = re[r][k] * ii + im[r][k] * ir;
      for (int col = k + 1; col <= n; ++col) {
        if (!o.entry[p][col]) continue;
        re[r][col] -= lr * re[p][col] - li * im[p][col];
        im[r][col] -= lr * im[p][col] + li * re[p][col];
        o.entry[r][col] = true;
      }
    }
  }
  o.valid = true;
  return o;
}

}  // namespace activekernel
