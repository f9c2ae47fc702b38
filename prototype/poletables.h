#pragma once
// The fixed pole tables of the all-pole and delay prototypes, as double constants that
// widen exactly to extended reals. tests/prototype/gen_pole_tables.py writes their
// definitions (prototype/poletables.cpp) and documents how every row is made.

// One pole entry: a complex entry stands for the pole and its conjugate.
struct PoleEntry {
  double re;
  double im;
};

// Equiripple group delay, [ripple 0.5, 1, 2, 5, 10 %][order - 1]: ceil(n/2) entries
// (sigma, omega) for the poles -sigma +- j omega, the real pole last for odd n (omega 0),
// and the band edge F (0 for order 1). In these units the delay of 1/D at DC is 1/2 and
// stays within (1 +- r/200)/2 up to F.
struct EquirippleDelayRow {
  double bandEdge;
  PoleEntry entry[10];
};
extern const EquirippleDelayRow equirippleDelayRows[5][20];

// Transitional Gaussian, [level 3, 6, 9, 12, 15 dB][order - 3]: ceil(n/2) poles, the real
// one first for odd n, complex entries with positive imaginary part; 2.96 to 3.29 dB down
// at 1 rad/s.
struct TransitionalGaussianRow {
  PoleEntry pole[10];
};
extern const TransitionalGaussianRow transitionalGaussianRows[5][18];

// Matched, [order - 1]: ceil(n/2) poles as above and floor((n-1)/2) zero frequencies
// w_1 < w_2 < ... (zeros +- j w_k, w_k near k).
struct MatchedRow {
  PoleEntry pole[10];
  double zero[9];
};
extern const MatchedRow matchedRows[20];
