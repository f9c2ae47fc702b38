#include "records/termination.h"

#include <numbers>

namespace {

constexpr long double kDegree = std::numbers::pi_v<long double> / 180.0L;

// The second value as a reactance at w.
long double reactance(int jxDefinition, long double w, long double x) {
  if (jxDefinition == jxDefinitionInductance) return w * x;
  if (jxDefinition == jxDefinitionCapacitance) return x != 0.0L && w != 0.0L ? -1.0L / (w * x) : x;
  return x;
}

complexl row(const terminationtable& t, int i) { return {t.realPart[i], t.imaginaryPart[i]}; }

}  // namespace

complexl TerminationRowImpedance(int zDefinition, int jxDefinition, long double w,
                                 long double first, long double second) {
  if (zDefinition == zDefinitionPolar) return Polar(first, second * kDegree);
  const long double x = reactance(jxDefinition, w, second);
  if (zDefinition == zDefinitionParallel && x != 0.0L)
    return Parallel(complexl(first, 0.0L), complexl(0.0L, x));
  return {first, x};
}

bool AddTerminationRow(terminationtable& table, long double w, complexl z) {
  const int next = table.last + 1;
  if (next < 0 || next >= terminationtable::capacity) return false;
  table.frequency[next] = w;
  table.realPart[next] = z.re;
  table.imaginaryPart[next] = z.im;
  table.last = next;
  return true;
}

void SortTerminationTable(terminationtable& table) {
  // Insertion: each row moves down past the rows of higher frequency only, so rows of equal
  // frequency keep the order they were entered in (the first of them is the one the
  // impedance takes on that frequency).
  const int last = table.last < terminationtable::capacity ? table.last : terminationtable::capacity - 1;
  for (int i = 1; i <= last; ++i) {
    const long double f = table.frequency[i], re = table.realPart[i], im = table.imaginaryPart[i];
    int j = i;
    for (; j > 0 && f < table.frequency[j - 1]; --j) {
      table.frequency[j] = table.frequency[j - 1];
      table.realPart[j] = table.realPart[j - 1];
      table.imaginaryPart[j] = table.imaginaryPart[j - 1];
    }
    table.frequency[j] = f;
    table.realPart[j] = re;
    table.imaginaryPart[j] = im;
  }
}

complexl TerminationImpedanceAt(const terminationtable& t, long double w) {
  const int n = t.last < terminationtable::capacity ? t.last : terminationtable::capacity - 1;
  if (n < 0) return complexZero;
  const long double* f = t.frequency;
  if (!(w < f[n])) return row(t, n);  // at or above the last row, or not comparable
  if (w < f[0]) return row(t, 0);
  for (int i = 0; i < n; ++i) {
    if (w == f[i]) return row(t, i);
    if (f[i] < w && w <= f[i + 1]) {
      const long double s = (w - f[i]) / (f[i + 1] - f[i]);
      return {t.realPart[i] + (t.realPart[i + 1] - t.realPart[i]) * s,
              t.imaginaryPart[i] + (t.imaginaryPart[i + 1] - t.imaginaryPart[i]) * s};
    }
  }
  return row(t, n);
}
