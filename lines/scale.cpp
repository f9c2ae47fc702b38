/*
 * Rescales a line realisation after an optional copy: one factor, read from the source's design,
 * is applied to the present stubs, the segments, a diplexer's junctions, the termination tables
 * and the design's band.
 */
#include "lines/scale.h"

#include <algorithm>

namespace {

void ScaleStub(tstub& t, long double s) {
  t.length *= s;
  t.rPerMetre /= s;
  t.gPerMetre /= s;
  t.value *= s;
  t.capacitanceValue *= s;
  t.inductanceValue *= s;
}

void ScaleSegment(tseg& x, long double s) {
  x.length *= s;
  x.rPerMetre /= s;
  x.gPerMetre /= s;
  x.value *= s;
  x.value2 *= s;
}

void ScaleTable(terminationtable& table, long double s) {
  // `last` is an inclusive row index, so a negative one leaves the table untouched.
  const int last = std::min(table.last, terminationtable::capacity - 1);
  for (int r = 0; r <= last; ++r) table.frequency[r] /= s;
}

}  // namespace

void ScaleTransline(transline& destination, const transline& source) {
  if (&destination != &source) destination = source;
  transline& t = destination;
  // Held by value, since source may be t itself, whose reference frequency is overwritten at the
  // end; it is a divisor and must not be zero.
  const long double s = source.design.referenceFrequency;
  const int n = std::clamp(source.positionCount, 0, transline::slotCount - 1);
  for (int i = 0; i <= n; ++i) {
    if (i >= 1)
      for (int j = 1; j <= 8; ++j)
        if (t.stubs[j][i].present) ScaleStub(t.stubs[j][i], s);
    ScaleSegment(t.segments[i], s);
  }
  if (source.design.diplexer1 || source.design.diplexer2) {
    for (int k = 0; k < 3; ++k) {
      if (k >= 1)
        for (int j = 1; j <= 2; ++j)
          if (t.junctionStubs[j][k].present) ScaleStub(t.junctionStubs[j][k], s);
      ScaleSegment(t.junctionSegments[k], s);
    }
  }
  ScaleTable(t.source, s);
  ScaleTable(t.load, s);
  t.design.bandWidth /= static_cast<double>(s);
  t.design.lowerEdge /= static_cast<double>(s);
  t.design.upperEdge /= static_cast<double>(s);
  // With 1 here, scaling the copy again changes nothing.
  t.design.referenceFrequency = 1.0;
}
