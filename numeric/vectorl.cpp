/*
 * Solves dense linear systems A x = b in extended precision, real or complex, by elimination with
 * partial pivoting, and sizes the vectors and matrices involved. Constructors pass the requested
 * size through a capacity clamp, and the SolveLinearSystem overloads all forward to one template.
 * Elimination overwrites the caller's matrix, while the right side is a copy. A refused size or a
 * zero pivot returns the vector built from char 0 instead of a solution.
 */
#include "numeric/vectorl.h"

#include "numeric/capacity.h"
#include "numeric/mathl.h"

namespace {

int clampedCount(int n, const char* what) {
  return static_cast<int>(morvane::clampToCapacity(n, vectorl::capacity, what));
}

long double magnitude(long double x) { return AbsL(x); }
long double magnitude(const complexl& z) { return Abs(z); }
bool isExactZero(long double x) { return x == 0.0L; }
bool isExactZero(const complexl& z) { return Abs(z) == 0.0L; }

// Elimination shared by the real and the complex form.
template <typename Matrix, typename Vector, typename T>
Vector solve(Matrix& A, Vector b) {
  const int n = A.n;
  if (n < 1) return Vector(static_cast<char>(0));
  if (n > Matrix::capacity) {  // set by hand past the capacity: refuse, never overrun
    morvane::capacityOverflow("SolveLinearSystem", n, Matrix::capacity);
    return Vector(static_cast<char>(0));
  }
  // Rows stay in place; perm[i] names the stored row at position i. With column 1 holding 1, 4,
  // perm becomes {0, 2, 1} and row 1 is reduced with f = 0.25. b uses the same row numbers, so it
  // needs no swap.
  int perm[Matrix::capacity + 1];
  for (int i = 0; i <= n; ++i) perm[i] = i;
  for (int k = 1; k <= n - 1; ++k) {
    long double best = 0.0L;
    int p = k;
    for (int i = k; i <= n; ++i) {
      const long double m = magnitude(A.a[perm[i]][k]);
      if (m > best) {
        best = m;
        p = i;
      }
    }
    if (best == 0.0L) return Vector(static_cast<char>(0));
    const int t = perm[k];
    perm[k] = perm[p];
    perm[p] = t;
    const int pivotRow = perm[k];
    for (int i = k + 1; i <= n; ++i) {
      const int row = perm[i];
      // Taken before the row update, which overwrites A.a[row][k] at j = k.
      const T f = A.a[row][k] / A.a[pivotRow][k];
      for (int j = 1; j <= n; ++j) A.a[row][j] = A.a[row][j] - f * A.a[pivotRow][j];
      b.v[row] = b.v[row] - f * b.v[pivotRow];
    }
  }
  // The loop above ends at n - 1, so the last pivot is tested here before dividing by it.
  if (isExactZero(A.a[perm[n]][n])) return Vector(static_cast<char>(0));
  Vector x(n);
  x.v[n] = b.v[perm[n]] / A.a[perm[n]][n];
  for (int i = n - 1; i >= 1; --i) {
    T s = T();
    for (int j = i + 1; j <= n; ++j) s = s + A.a[perm[i]][j] * x.v[j];
    x.v[i] = (b.v[perm[i]] - s) / A.a[perm[i]][i];
  }
  return x;
}

}  // namespace

vectorl::vectorl(int n) : count(clampedCount(n, "vectorl")), flag(1), v{} {}

vectorl vectorl::operator-=(const vectorl& other) {
  const int n = count < other.count ? count : other.count;
  for (int i = 1; i <= n; ++i) v[i] -= other.v[i];
  return *this;
}

vectorcl::vectorcl(int n) : count(clampedCount(n, "vectorcl")), flag(1), v{} {}

matrixl::matrixl(int dim) : n(clampedCount(dim, "matrixl")), flag(0), a{} {}

template <int Capacity>
complexMatrix<Capacity>::complexMatrix(int dim)
    : n(static_cast<int>(morvane::clampToCapacity(dim, Capacity, Capacity == 4 ? "matrixcl4" : "matrixcl"))),
      flag(0),
      a{} {}
// The constructor template is defined in this source file, so a capacity used elsewhere needs its
// instantiation here to link.
template struct complexMatrix<61>;
template struct complexMatrix<4>;

vectorl SolveLinearSystem(matrixl& A, vectorl b) {
  return solve<matrixl, vectorl, long double>(A, b);
}

vectorcl SolveLinearSystem(matrixcl& A, vectorcl b) {
  return solve<matrixcl, vectorcl, complexl>(A, b);
}

vectorcl SolveLinearSystem(matrixcl4& A, vectorcl b) {
  return solve<matrixcl4, vectorcl, complexl>(A, b);
}
