#include "synthesis/firsampling.h"

#include <cmath>

#include "numeric/constants.h"

namespace {

// cos and sin of 2 pi q / period for q = 0..period-1: every angle of a design is such a
// fraction, reduced in integers, so the sums need no trigonometry of their own.
struct UnitRoots {
  std::vector<long double> cosine, sine;
  explicit UnitRoots(int period) : cosine(static_cast<std::size_t>(period)), sine(static_cast<std::size_t>(period)) {
    for (int q = 0; q < period; ++q) {
      const long double angle = twoPi * static_cast<long double>(q) / static_cast<long double>(period);
      cosine[static_cast<std::size_t>(q)] = cosl(angle);
      sine[static_cast<std::size_t>(q)] = sinl(angle);
    }
  }
};

// q modulo period, in 0..period-1.
std::size_t Wrap(long long q, long long period) {
  const long long r = q % period;
  return static_cast<std::size_t>(r < 0 ? r + period : r);
}

}  // namespace

FreqSampFilterSpec::FreqSampFilterSpec(int bandConfiguration, int type, int taps, const long double* samples)
    : bandConfiguration_(bandConfiguration), type_(type), taps_(taps < 0 ? 0 : taps),
      samples_(static_cast<std::size_t>(taps_), 0.0L) {
  int given = taps_ % 2 == 1 ? (taps_ + 1) / 2 : taps_ / 2;
  if (type_ == 4 && taps_ > 0 && taps_ % 2 == 0) given = taps_ / 2 + 1;
  if (given > taps_) given = taps_;
  for (int k = 0; k < given; ++k) samples_[static_cast<std::size_t>(k)] = samples[k];
}

void FirFilterDesign::copyCoefficients(long double* out) const {
  for (int n = 0; n < taps_; ++n) out[n] = finished_[static_cast<std::size_t>(n)];
}

FreqSampFilterDesign::FreqSampFilterDesign(const FreqSampFilterSpec& request) : request_(request), type_(request.firType()) {
  taps_ = request.numTaps();
  coefficients_.assign(static_cast<std::size_t>(taps_), 0.0L);
  finished_.assign(static_cast<std::size_t>(taps_), 0.0L);
}

void FreqSampFilterDesign::design(const FreqSampFilterSpec& request) {
  const int n = request.numTaps();
  const int type = request.firType();
  const bool odd = n % 2 == 1;
  const bool fits = n == taps_ && n > 0 &&
                    ((type == 1 && odd) || (type == 2 && !odd) || (type == 3 && odd) || (type == 4 && !odd));
  if (fits) {
    // Angles 2 pi k (i - alpha) / N with alpha = (N - 1)/2, as 2 pi q / (2N) with the
    // integer q = k (2i - N + 1): one table of the 2N-th roots of unity serves every type.
    const long long period = 2LL * n;
    const UnitRoots roots(static_cast<int>(period));
    const int top = odd ? (n - 1) / 2 : n / 2 - 1;
    const long double scale = 1.0L / static_cast<long double>(n);
    for (int i = 0; i < n; ++i) {
      const long long offset = 2LL * i - n + 1;  // 2 (i - alpha)
      // q runs through k times the step modulo 2N, one addition a term.
      const std::size_t step = Wrap(type <= 2 ? offset : -offset, period);
      const std::vector<long double>& table = type <= 2 ? roots.cosine : roots.sine;
      std::size_t q = 0;
      long double sum = 0.0L;
      for (int k = 1; k <= top; ++k) {
        q += step;
        if (q >= static_cast<std::size_t>(period)) q -= static_cast<std::size_t>(period);
        sum += request.sample(k) * table[q];
      }
      if (type <= 2) {
        sum = request.sample(0) + 2.0L * sum;
      } else {
        sum = 2.0L * sum;
        // sin(pi (alpha - i)) for type 4: alpha - i is a half-integer, so the sine is +-1.
        if (type == 4) sum += request.sample(n / 2) * roots.sine[Wrap(-offset * n / 2, period)];
      }
      coefficients_[static_cast<std::size_t>(i)] = sum * scale;
    }
  }
  finished_ = coefficients_;
}
