// The length units of a line drawing and the drawn length of a stub.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "schematic/line.h"

namespace {
constexpr long double kFeetPerMetre = 3.2808398950131231941L;
}  // namespace

std::string LineUnitName(int unitCode) {
  switch (unitCode) {
    case 1: return "Ft";
    case 2: return "In";
    default: return "Mr";
  }
}

long double LengthInLineUnits(long double metres, int unitCode) {
  switch (unitCode) {
    case 1: return metres * kFeetPerMetre;
    case 2: return metres * kFeetPerMetre * 12.0L;
    default: return metres;
  }
}

long double PerLineUnit(long double perMetre, int unitCode) {
  switch (unitCode) {
    case 1: return perMetre * 0.3048L;
    case 2: return perMetre * 0.3048L / 12.0L;
    default: return perMetre;
  }
}

int StubDrawnLength(long double length, long double meanLength, bool lumped, bool hasLength, double rMax, int u) {
  double r = 0.0;
  if (lumped) {
    r = 0.2;
  } else if (hasLength) {
    // The ratio in millionths, capped at 2^31 (it no longer fits a 32-bit int there).
    constexpr std::int64_t cap = 2147483648LL;
    const long double q = meanLength != 0.0L ? length / meanLength * 1e6L : static_cast<long double>(cap);
    std::int64_t millionths = cap;
    if (std::isfinite(static_cast<double>(q)) && std::fabs(q) < static_cast<long double>(cap))
      millionths = static_cast<std::int64_t>(q);
    else if (q < 0)
      millionths = -cap;
    r = std::clamp(static_cast<double>(millionths) / 1e6, 0.25, rMax);
  }
  return static_cast<int>(u * r);
}
