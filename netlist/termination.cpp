#include "netlist/termination.h"

#include <algorithm>
#include <cstdlib>

#include "netlist/deck.h"

namespace {

constexpr long double twoPiL = 6.28318530717958647692528676655900577L;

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
  std::vector<std::string> f, r, x;
  double previous = 0.0;
  for (int k = 0; k <= last; ++k) {
    const long double w = hertzUnits ? table.frequency[k] / twoPiL : table.frequency[k];
    const std::string written = FormatValue(static_cast<double>(w), d);
    // The value the simulator reads back from the text.
    const double readBack = std::strtod(written.c_str(), nullptr);
    if (!f.empty() && !(readBack > previous)) continue;
    previous = readBack;
    f.push_back(written);
    r.push_back(FormatValue(static_cast<double>(table.realPart[k] * scale), d));
    x.push_back(FormatValue(static_cast<double>(table.imaginaryPart[k] * scale), d));
  }
  const std::string variable = hertzUnits ? "hertz" : "6.283185307179586*hertz";
  const std::string v = "V" + name, inner = name + "a", outer = name + "b";
  return {
      v + " " + a + " " + inner + " 0",
      "B" + name + " " + inner + " " + outer + " V={i(" + v + ")*(" + Interpolation(f, r, variable) + ")}",
      "C" + name + " " + outer + " " + b + " C={-1/(6.283185307179586*hertz*(" + Interpolation(f, x, variable) +
          "))}",
  };
}

std::vector<std::string> FormatTerminationTable(const circuit& c, int selector, const std::string& name,
                                                const std::string& a, const std::string& b) {
  const bool source = selector == 0;
  return TerminationTableLines(name, a, b, source ? c.source : c.load, source && c.balanced != 0, c.design.digits,
                               c.design.hertzUnits);
}
