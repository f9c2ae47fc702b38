/*
 * Maps each section's roots through the exponential, rebuilds both polynomials from the mapped
 * roots, then rescales against the continuous section at one reference frequency. The set form
 * converts sections one at a time, divides the whole by its own magnitude at the reference point
 * and multiplies the sections into the factored function last. Sections take that frequency from
 * their own design snapshot, so it must be stored before conversion.
 */
#include "synthesis/matchedz.h"

#include <cmath>

#include "app/designvalues.h"
#include "app/filtertype.h"
#include "numeric/complexl.h"
#include "poly/evaluate.h"
#include "poly/polycl.h"
#include "poly/rootl.h"
#include "synthesis/invariance.h"

namespace {

bool CustomType(const param& p) { return p.filterType == filterTypeCode(FilterType::Custom) || p.filterType == filterTypeCode(FilterType::CustomMagnitude); }

complexl UnitCirclePoint(long double w, long double t) { return complexl(cosl(w * t), sinl(w * t)); }

}  // namespace

polys2l DiscretizeSectionMatchedZ(const polys2l& section, double t) {
  // Scaling by 1/t turns each root s into s t, so Exp below gives e^(s t): a pole at -1000 with t
  // = 0.001 lands at e^-1, about 0.368.
  const polys2l scaled = section.scaledFrequency(1.0L / t);
  const rootl zeros(scaled.numerator);
  const rootl poles(scaled.denominator);
  const int n = zeros.count > poles.count ? zeros.count : poles.count;
  polycl num{complexOne};
  polycl den{complexOne};
  const polycl z(complexOne, complexZero);
  // Padding the shorter side with z keeps both degrees equal: two poles and no finite zero give
  // the numerator z^2.
  for (int i = 1; i <= n; ++i) {
    num *= i <= zeros.count ? polycl(complexOne, complexZero - Exp(zeros.root[i])) : z;
    den *= i <= poles.count ? polycl(complexOne, complexZero - Exp(poles.root[i])) : z;
  }
  polys2l d = section;
  d.numerator = RealParts(num);
  d.denominator = RealParts(den);
  // Two zero constant terms mean a common factor z; each pass cancels one.
  while (d.numerator.c[0] == 0.0L && d.denominator.c[0] == 0.0L && d.numerator.degree > 0 && d.denominator.degree > 0) {
    d.numerator >>= 1;
    d.denominator >>= 1;
  }
  d.normalize();
  const param& p = section.design;
  const long double wp = p.referenceFrequency;
  const long double tp = p.samplePeriod;
  long double gd = 0.0L;
  long double ga = 0.0L;
  bool match = true;
  // The order decides when several flags are set: high pass with band pass is matched at z = -1.
  if (CustomType(p) || (!p.lowPass && !p.bandStop && !p.highPass && p.bandPass)) {
    gd = Abs(d.valueAt(UnitCirclePoint(wp, tp)));
    ga = Abs(section.valueAt(complexl(0.0L, wp)));
  } else if (p.lowPass || p.bandStop) {
    gd = Abs(d.valueAt(complexl(1.0L, 0.0L)));
    ga = Abs(section.valueAt(complexl(0.0L, 0.0L)));
  } else if (p.highPass) {
    // far above the pass band stands for the gain at infinity
    gd = Abs(d.valueAt(complexl(-1.0L, 0.0L)));
    ga = Abs(section.valueAt(complexl(0.0L, 1e6L * wp)));
  } else {
    match = false;
  }
  if (match && gd != 0.0L) d.numerator *= ga / gd;
  // Monic factors and a ratio of magnitudes lose the sign of the source's leading coefficient, so
  // it is put back here.
  if (section.numerator.c[section.numerator.degree] < 0.0L) d.numerator.negate();
  d.design.reset();
  d.digits = 4;
  d.reservedByte1 = d.reservedByte2 = 0;
  d.reservedValue = 0.0L;
  return d;
}

void DiscretizeMatchedZ(const polyml& source, polyml& destination, double t) {
  if (&destination != &source) destination = source;
  const param& snapshot = source.factored.design;
  for (int i = 1; i <= destination.count; ++i) {
    destination.section[i].design = snapshot;
    destination.section[i] = DiscretizeSectionMatchedZ(destination.section[i], t);
  }
  const long double wp = passBandFrequency;
  complexl point(1.0L, 0.0L);
  bool match = true;
  if (CustomType(snapshot) || (!snapshot.lowPass && !snapshot.bandStop && !snapshot.highPass && snapshot.bandPass))
    point = UnitCirclePoint(wp, t);
  else if (snapshot.lowPass || snapshot.bandStop)
    point = complexl(1.0L, 0.0L);
  else if (snapshot.highPass)
    point = complexl(-1.0L, 0.0L);
  else
    match = false;
  const long double g = match ? Abs(destination.valueAt(point)) : 1.0L;
  // This leaves unit gain at the reference point; a zero magnitude there skips the division.
  if (g != 0.0L) destination /= g;
  destination.normalize();
  destination.section[1].design = snapshot;
  destination.factored.design = snapshot;
  destination.factored = 1.0L;
  // Starts at index 0, so section[0], which the mapping loop passes over, also enters the product.
  for (int i = 0; i <= destination.count; ++i) destination.factored *= poly2l(destination.section[i]);
}
