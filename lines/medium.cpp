/*
 * Turns the electrical description of a line's stubs and segments into dimensions on a substrate:
 * strip width, physical length, and inductance and capacitance per metre. PlaceOnMedium walks the
 * positions and hands each stub and segment to LineOnMedium, which inverts the impedance formulas
 * by a spline through one process-wide table of log width against impedance. That table is rebuilt
 * when the substrate or line kind no longer matches, or after InvalidateWidthTable. The shared
 * table carries no lock, so calls must not overlap.
 */
#include "lines/medium.h"

#include <cmath>

#include "app/notice.h"
#include "numeric/constants.h"
#include "response/interpolation.h"

namespace {

// The strip-width table with what it was made for: its validity is its own, so that no
// other part of the program keeps a mark of it.
struct WidthTable {
  // Strictly rising, as the spline's abscissae, while logWidths falls along the same index: entry
  // 0 is the widest strip.
  long double impedances[widthTableSize];
  long double logWidths[widthTableSize];
  // The table's own spline, built with the table: a look-up neither rebuilds it nor shares
  // the process-wide interpolator's state with any other table.
  FixedTableSpline spline;
  substrate medium;
  int kind = -1;
  bool valid = false;

  // Exact comparison of the doubles: the smallest change in permittivity, height or thickness
  // makes the table stale.
  bool fits(const substrate& m, int lineKind) const {
    return valid && m.relPermittivity == medium.relPermittivity && m.height == medium.height &&
           m.thickness == medium.thickness && lineKind == kind;
  }
};

// Process-wide on purpose: one table serves every line of the substrate in force (made again
// only for another substrate or kind), and the main window's line settings invalidate it.
WidthTable widthTable;

// Stripline, strip centred between planes b apart, thickness t: the closed form with the
// thickness carried as a width correction.
long double StriplineImpedance(long double er, long double b, long double t, long double w) {
  const long double x = t / b;
  long double dw = 0.0L;
  // At zero thickness a and c are both 0 and the logarithm would be infinite, so the correction
  // stays 0. The caller guarantees t < b, which keeps 1 - x positive.
  if (x > 0.0L) {
    const long double m = 2.0L / (1.0L + (2.0L / 3.0L) * x / (1.0L - x));
    const long double a = x / (2.0L - x);
    const long double c = 0.0796L * x / (w / b + 1.1L * x);
    dw = (b - t) * (x / (pi * (1.0L - x))) * (1.0L - 0.5L * logl(a * a + powl(c, m)));
  }
  const long double r = (b - t) / (w + dw);
  const long double p = (8.0L / pi) * r;
  return 30.0L / sqrtl(er) * logl(1.0L + (4.0L / pi) * r * (p + sqrtl(p * p + 6.27L)));
}

long double MicrostripImpedance(long double er, long double h, long double t, long double w) {
  const long double u = w / h;
  const long double tr = t / h;
  long double ue = u;
  if (tr >= 1e-6L) {
    // The two forms meet at u = 1 / (2 pi), where 4 pi w / t equals 2 h / t, so the effective
    // width has no step there.
    const long double lnTerm = u >= 1.0L / (2.0L * pi) ? logl(2.0L * h / t) : logl(4.0L * pi * w / t);
    ue = u + (1.25L / pi) * tr * (1.0L + lnTerm);
  }
  // n is already the square root of the effective permittivity, hence the plain divisions by it
  // below. It takes the uncorrected u, since the thickness has its own term there.
  const long double n = MicrostripEffPermittivity(static_cast<double>(er), static_cast<double>(u),
                                                  static_cast<double>(tr));
  if (ue <= 1.0L) return 60.0L / n * logl(8.0L / ue + ue / 4.0L);
  return 120.0L * pi / (n * (ue + 1.393L + 0.667L * logl(ue + 1.444L)));
}

}  // namespace

// Returns the square root of the effective permittivity, not the permittivity itself; with er = 1
// it gives 1 at any width. The absolute value keeps the root real should the thickness term
// outweigh the rest.
double MicrostripEffPermittivity(double er, double u, double tr) {
  double f = 1.0 / std::sqrt(1.0 + 12.0 / u);
  if (u < 1.0) f = f + 0.04 * (1.0 - u) * (1.0 - u);
  double eeff = (er + 1.0) * 0.5 + (er - 1.0) * f * 0.5;
  if (tr >= 1e-6) eeff = eeff - (er - 1.0) * tr / (4.6 * std::sqrt(u));
  return std::sqrt(std::fabs(eeff));
}

long double StripImpedance(const substrate& medium, int lineKind, long double w) {
  const long double er = medium.relPermittivity, h = medium.height, t = medium.thickness;
  // Written as negated comparisons so that a NaN argument is refused too.
  if (!(er > 0.0L) || !(h > 0.0L) || !(t >= 0.0L) || !(w > 0.0L)) return NAN;
  if (lineKind == lineKindStripline) return t < h ? StriplineImpedance(er, h, t, w) : NAN;
  if (lineKind == lineKindMicrostrip) return MicrostripImpedance(er, h, t, w);
  return NAN;
}

bool PrepareWidthTable(long double* logWidths, long double* impedances, int size, const substrate& medium,
                       int lineKind) {
  if (size < 2) return false;
  const long double h = medium.height;
  if (!std::isfinite(medium.relPermittivity) || !std::isfinite(medium.height) ||
      !std::isfinite(medium.thickness) || !(medium.relPermittivity > 0.0) || !(h > 0.0L) ||
      !(medium.thickness >= 0.0) || (lineKind == lineKindStripline && !(medium.thickness < medium.height)))
    return false;
  // Widest strip (lowest impedance) first.
  for (int i = 0; i < size; ++i) {
    // Even steps in log width from 1000 h down to h / 1000; a size of 3 gives 1000 h, h and h /
    // 1000.
    const long double logU = logl(1000.0L) - (2.0L * logl(1000.0L)) * i / (size - 1);
    const long double w = expl(logU) * h;
    const long double z = StripImpedance(medium, lineKind, w);
    // Impedance must rise strictly from entry to entry, or the width would not be a single-valued
    // function of it. A failure here leaves the arrays partly overwritten.
    if (!std::isfinite(z) || (i > 0 && !(z > impedances[i - 1]))) return false;
    impedances[i] = z;
    logWidths[i] = logl(w);
  }
  return true;
}

// Returns the strip width, 0 for kinds that have none, or -1 when no width is found. If the table
// cannot be built, the reference outputs keep their former values; if z0 merely lies outside the
// table, they are still computed.
long double LineOnMedium(long double z0, long double idealLength, long double& length, long double& velocityRatio,
                         long double velocityPercent, long double& lPerMetre, long double& cPerMetre,
                         const substrate& medium) {
  const int kind = medium.lineKind;
  WidthTable& table = widthTable;
  if (kind > lineKindRglc && !table.fits(medium, kind)) {
    if (!PrepareWidthTable(table.logWidths, table.impedances, widthTableSize, medium, kind) ||
        !table.spline.build(widthTableSize, table.impedances, table.logWidths)) {
      // The old contents may already be overwritten, so the table must not pass for the previous
      // substrate's.
      table.valid = false;
      table.kind = -1;
      return -1.0L;
    }
    table.medium = medium;
    table.kind = kind;
    table.valid = true;
  }
  long double width = 0.0L;
  long double logWidth = 0.0L;
  if (kind > lineKindRglc) {
    const long double low = table.impedances[0], high = table.impedances[widthTableSize - 1];
    if (z0 >= low && z0 <= high) {
      logWidth = table.spline.at(z0, table.impedances, table.logWidths);
      width = expl(logWidth);
    } else {
      // The nearest end's width still serves the microstrip permittivity below, though -1 is
      // reported.
      logWidth = z0 > high ? table.logWidths[widthTableSize - 1] : table.logWidths[0];
      width = -1.0L;
    }
  }
  long double n;
  if (kind == lineKindMicrostrip) {
    const long double u = expl(logWidth) / medium.height;
    n = MicrostripEffPermittivity(medium.relPermittivity, static_cast<double>(u), medium.thickness / medium.height);
    // Only microstrip rescales the length: at 80 percent and n = 2, an ideal 0.1 becomes 0.1 *
    // 1.25 / 2 = 0.0625.
    length = idealLength * (100.0L / velocityPercent) / n;
  } else {
    n = 100.0L / velocityPercent;
    length = idealLength;
  }
  velocityRatio = n;
  // These two keep sqrt(L / C) = z0 and 1 / sqrt(L C) = speedOfLight / n; z0 must not be zero.
  cPerMetre = n / (z0 * speedOfLight);
  lPerMetre = cPerMetre * z0 * z0;
  return width;
}

namespace {

void PlaceStub(tstub& s, const substrate& medium) {
  if (!s.present) return;
  // A stub of zero length is dropped from the line rather than placed.
  if (s.length == 0.0L) {
    s.present = 0;
    return;
  }
  // On entry length holds the ideal length; LineOnMedium then overwrites it with the physical one,
  // so the ideal value is saved first.
  s.idealLength = s.length;
  s.width = LineOnMedium(s.z0, s.idealLength, s.length, s.velocityRatio, s.velocityPercent, s.lPerMetre,
                         s.cPerMetre, medium);
  s.lineKind = medium.lineKind;
}

void PlaceSegment(tseg& s, const substrate& medium) {
  s.idealLength = s.length;
  if (s.length != 0.0L)
    s.width = LineOnMedium(s.z0, s.idealLength, s.length, s.velocityRatio, s.velocityPercent, s.lPerMetre,
                           s.cPerMetre, medium);
  s.lineKind = medium.lineKind;
}

}  // namespace

void PlaceOnMedium(transline& t) {
  // The loop includes n, so the limit of slotCount - 1 keeps the last index inside the arrays.
  const int n = std::min(std::max(t.positionCount, 0), transline::slotCount - 1);
  for (int k = 0; k <= n; ++k) {
    for (int j = 0; j < transline::variantCount; ++j) PlaceStub(t.stubs[j][k], t.medium);
    if (t.stubs[1][k].merged) t.coupling[k] = 0;
    PlaceSegment(t.segments[k], t.medium);
  }
  if (t.design.diplexer1 || t.design.diplexer2) {
    for (int row = 0; row < 3; ++row) {
      for (int j = 0; j < 3; ++j) PlaceStub(t.junctionStubs[row][j], t.medium);
      if (t.junctionStubs[row][1].merged) t.junctionStubs[row][1].positionIndex = 0;
      PlaceSegment(t.junctionSegments[row], t.medium);
    }
  }
}

// True means the substrate was refused and the notice shown; false covers both a sound substrate
// and a line kind that uses none. Permittivity is not examined here.
bool CheckSubstrate(const substrate& m) {
  if (m.lineKind != lineKindStripline && m.lineKind != lineKindMicrostrip) return false;
  const bool sound = std::isfinite(m.height) && std::isfinite(m.thickness) && m.height > 0.0 &&
                     m.thickness >= 0.0 && (m.lineKind != lineKindStripline || m.thickness < m.height);
  if (sound) return false;
  morvane::ShowNotice("Error", "Invalid Substrate", "Check Dielectric Height and Conductor Thickness");
  return true;
}

void InvalidateWidthTable() { widthTable.valid = false; }

bool WidthTableValid() { return widthTable.valid; }
