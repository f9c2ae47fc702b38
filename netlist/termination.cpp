#include "netlist/termination.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "netlist/deck.h"

namespace {

constexpr long double twoPiL = 6.28318530717958647692528676655900577L;

// The simulator takes two points of a table closer than about 1e-11 of their size for one
// and refuses the table (then crashes); points a ten-billionth apart are safely distinct.
constexpr double apart = 1e-10;
bool Above(double a, double b) { return a > b && a - b > std::fabs(b) * apart; }

// pwl(clamped v, f0, y0, f1, y1, ...) of the kept rows, or the one value plainly.
std::string Interpolation(const std::vector<std::string>& f, const std::vector<std::string>& y,
                          const std::string& variable) {
  if (f.size() == 1) return y[0];
  std::string text = "pwl(min(max(" + variable + ", " + f.front() + "), " + f.back() + ")";
  for (size_t k = 0; k < f.size(); ++k) text += ", " + f[k] + ", " + y[k];
  return text + ")";
}

}  // namespace

std::vector<std::string> TerminationTableLines(const std::string& name, const std::string& a, const std::string& b,
                                               const terminationtable& table, bool halve, int digits,
                                               bool hertzUnits) {
  const int d = std::clamp(digits, 1, 20);
  const int last = std::clamp(table.last, 0, terminationtable::capacity - 1);
  const long double scale = halve ? 0.5L : 1.0L;
  std::vector<std::string> f, r, reactances;
  const auto keep = [&](const std::string& written, int k) {
    f.push_back(written);
    r.push_back(FormatValue(static_cast<double>(table.realPart[k] * scale), d));
    reactances.push_back(FormatValue(static_cast<double>(table.imaginaryPart[k] * scale), d));
  };
  const auto frequencyOf = [&](int k) {
    return static_cast<double>(hertzUnits ? table.frequency[k] / twoPiL : table.frequency[k]);
  };
  double previous = 0.0;
  for (int k = 0; k <= last;) {
    // The rows written at one frequency: the look-up takes the first on that frequency and
    // the last one above it, so the last one follows one unit of the last digit higher.
    const std::string written = FormatValue(frequencyOf(k), d);
    const double at = std::strtod(written.c_str(), nullptr);
    int end = k;
    while (end < last && std::strtod(FormatValue(frequencyOf(end + 1), d).c_str(), nullptr) == at) ++end;
    if (!f.empty() && !Above(at, previous)) {
      k = end + 1;
      continue;
    }
    keep(written, k);
    previous = at;
    if (end > k && (table.realPart[end] != table.realPart[k] || table.imaginaryPart[end] != table.imaginaryPart[k])) {
      const double unit = at > 0.0 ? std::pow(10.0, std::floor(std::log10(at)) - d + 1) : std::pow(10.0, 1 - d);
      const double step = std::max(unit, 2.0 * std::fabs(at) * apart);
      const std::string above = FormatValue(at + step, d);
      const double aboveAt = std::strtod(above.c_str(), nullptr);
      const bool beforeNext =
          end == last || Above(std::strtod(FormatValue(frequencyOf(end + 1), d).c_str(), nullptr), aboveAt);
      if (Above(aboveAt, at) && beforeNext) {
        keep(above, end);
        previous = aboveAt;
      }
    }
    k = end + 1;
  }
  const std::string variable = hertzUnits ? "hertz" : "6.283185307179586*hertz";
  const std::string v = "V" + name, inner = name + "a", outer = name + "b";
  const std::string x = "(" + Interpolation(f, reactances, variable) + ")";
  // The operating point runs at hertz = 0, where the reactance has no element value; the
  // least positive frequency stands in there (the point has no reactance to give).
  const std::string w = "(6.283185307179586*max(hertz, 1e-30))";
  return {
      v + " " + a + " " + inner + " 0",
      "B" + name + " " + inner + " " + outer + " V={i(" + v + ")*(" + Interpolation(f, r, variable) + ")}",
      "L" + name + " " + outer + " " + b + " L={" + x + " >= 0 ? " + x + "/" + w + " : 1e+30}",
      "C" + name + " " + outer + " " + b + " C={" + x + " < 0 ? -1/(" + w + "*" + x + ") : 0}",
  };
}

std::vector<std::string> FormatTerminationTable(const circuit& c, int selector, const std::string& name,
                                                const std::string& a, const std::string& b) {
  const bool source = selector == 0;
  return TerminationTableLines(name, a, b, source ? c.source : c.load, source && c.balanced != 0, c.design.digits,
                               c.design.hertzUnits);
}
