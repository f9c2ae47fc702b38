#pragma once
// Fixed-capacity vectors and square matrices, used from index 1 (slot, row and column 0
// carry no value), and the Gaussian elimination that solves A x = b.
//
// The solvers pivot by a row permutation (rows are never moved) and count only an exactly
// zero pivot as singular; a singular system gives the empty vector (count 0, flag 0).

#include "numeric/complexl.h"
#include "numeric/precise.h"

struct vectorl {
  static constexpr int capacity = 61;  // values 1..61

  int count;
  unsigned char flag;  // 1: built for n values or from a polynomial; 0: empty
  long double v[capacity + 1];

  vectorl() : count(0), flag(0), v{} {}
  explicit vectorl(char setFlag) : count(0), flag(static_cast<unsigned char>(setFlag)), v{} {}
  // n values, all 0 (n clamped to the capacity).
  explicit vectorl(int n);
  // Element by element over 1..min(count, other's count), in place; the count stays.
  vectorl operator-=(const vectorl& other);
};

struct vectorcl {
  static constexpr int capacity = 61;

  int count;
  unsigned char flag;
  complexl v[capacity + 1];

  vectorcl() : count(0), flag(0), v{} {}
  explicit vectorcl(char setFlag) : count(0), flag(static_cast<unsigned char>(setFlag)), v{} {}
  explicit vectorcl(int n);
};

struct vectorp {
  static constexpr int capacity = 61;

  int count;
  unsigned char flag;
  precise v[capacity + 1];

  vectorp() : count(0), flag(0), v{} {}
  // One value.
  explicit vectorp(const precise& x) : count(1), flag(1), v{} { v[1] = x; }
};

struct matrixl {
  static constexpr int capacity = 61;  // unknowns

  int n;
  unsigned char flag;  // 0 from the constructor; read by nothing here
  long double a[capacity + 1][capacity + 1];

  // Dimension n (clamped to the capacity), elements 0..n zero.
  explicit matrixl(int n);
};

// A complex system of at most Capacity unknowns; the large one is some 120 kB, the small one
// fits a stack. Both are eliminated step for step alike.
template <int Capacity>
struct complexMatrix {
  static constexpr int capacity = Capacity;

  int n;
  unsigned char flag;
  complexl a[capacity + 1][capacity + 1];

  explicit complexMatrix(int n);
};
using matrixcl = complexMatrix<61>;
using matrixcl4 = complexMatrix<4>;  // a system of at most four unknowns

// Solve A x = b for x(1..n), n taken from A. A is eliminated in place; b is a copy.
// Returns the empty vector when the system is singular or n is below 1.
vectorl SolveLinearSystem(matrixl& A, vectorl b);
vectorcl SolveLinearSystem(matrixcl& A, vectorcl b);
vectorcl SolveLinearSystem(matrixcl4& A, vectorcl b);
