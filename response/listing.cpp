#include "response/listing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

#include "numeric/constants.h"
#include "records/data.h"

namespace {

constexpr int fieldWidth = 12;

std::string Padded(std::string text) {
  if (text.size() < fieldWidth) text.resize(fieldWidth, ' ');
  return text;
}

// Blanks that keep a padded value apart from the next column, so that the eye (and not only
// a reader splitting on blanks) sees two columns.
constexpr std::size_t columnGap = 2;

std::string Number(double v, bool padded) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5g", v);
  // A value that would leave less than the gap before the next column loses digits until it
  // does (a negative value of eleven characters: "-4.3429e-06", "-0.00012346").
  for (int digits = 4; padded && digits >= 1 && std::strlen(text) > fieldWidth - columnGap; --digits)
    std::snprintf(text, sizeof text, "%.*g", digits, v);
  return padded ? Padded(text) : std::string(text);
}

double XValue(const data& r, int i) {
  const double n = r.pointCount;
  double x;
  if (r.logX) {
    const double a = std::log(r.xStart), b = std::log(r.xStop);
    x = std::exp(a + i * (b - a) / n);
  } else if (r.sampledCurve && r.samplesPerPoint == 1) {
    const double t = r.snapshot.samplePeriod;
    x = i * t + r.firstSampleTime;
    const double k = r.xStart / t;
    if (std::fabs(k - std::nearbyint(k)) > 0.001) x -= t;
  } else {
    x = r.xStart + i * (r.xStop - r.xStart) / n;
  }
  if (r.isFreqGraph && r.snapshot.logFrequencyAxis && r.snapshot.hertzUnits)
    x *= static_cast<double>(1.0L / twoPi);
  return x;
}

}  // namespace

std::vector<std::string> ListResponseText(const data& record, int first, int second, int third) {
  // An index past the record's curves lists nothing rather than reading outside them.
  auto column = [](int index) { return index < 6 ? index : -1; };
  first = column(first);
  second = column(second);
  third = column(third);
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::clamp(record.pointCount, 0, graphCurveSlots)) + 5);
  lines.push_back(record.title[7]);
  const bool thirdShown = third >= 0 && record.showImpulse;
  if (record.isFreqGraph) {
    std::string heads = Padded("Frequency"), units = Padded(record.snapshot.hertzUnits ? "(Hz)" : "(R/S)");
    if (first >= 0) {
      heads += Padded("Magnitude");
      units += Padded(record.magInDb ? "(dB)" : "(Arith)");
    }
    if (second >= 0) {
      heads += Padded("Phase");
      units += Padded(record.phaseInDeg ? "(Deg)" : "(Rad)");
    }
    if (third >= 0) {
      heads += "Delay";
      units += "(Sec)";
    }
    lines.push_back(heads);
    lines.push_back(units);
  } else if (record.isTimeGraph) {
    std::string heads = Padded("Time");
    if (first >= 0) heads += Padded(record.userDataInput ? "Output" : "Step");
    if (second >= 0) heads += Padded(record.userDataInput ? "Input" : "Ramp");
    if (thirdShown) heads += "Impulse";
    lines.push_back(heads);
  }
  lines.push_back(" ");
  for (int i = 0; i <= record.pointCount && i < graphCurveSlots; ++i) {
    std::string line = Number(XValue(record, i), true);
    if (first >= 0) line += Number(record.curve[first][i], true);
    if (second >= 0) line += Number(record.curve[second][i], true);
    if (thirdShown) line += Number(record.curve[third][i], false);
    lines.push_back(line);
  }
  return lines;
}
