#include "synthesis/fir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/capacity.h"
#include "numeric/constants.h"
#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "synthesis/firequiripple.h"
#include "synthesis/firtransform.h"
#include "synthesis/validate.h"

namespace {

// Installed once by the main window: the one taps edit the design shows.
std::function<void(bool, const std::string&)>& TapCountWriter() {
  static std::function<void(bool, const std::string&)> writer;
  return writer;
}

enum FirType {
  rectangular = 0, bartlett, hanning, hamming, blackman, blackmanHarris, kaiser, dolphChebyshev,
  remez, raisedCosine, rootRaisedCosine, cosineFilter, sineFilter, matchedFilter, delayFilter
};

constexpr long double referenceFloor = 1e-10L;

long double Offset(int i, int n) { return static_cast<long double>(i) - static_cast<long double>(n) / 2.0L; }

// Every tap divided by the taps' sum, when that sum is not numerically empty.
void NormaliseToUnitSum(polyL& h) {
  long double sum = 0.0L;
  for (int i = 0; i <= h.degree; ++i) sum += h.c[i];
  if (AbsL(sum) <= referenceFloor) return;
  for (int i = 0; i <= h.degree; ++i) h.c[i] /= sum;
}

void DivideTaps(polyL& h, long double g) {
  for (int i = 0; i <= h.degree; ++i) h.c[i] /= g;
}

// A unit impulse at the centre, split over the two middle taps for an even tap count.
void AddCentreImpulse(polyL& h) {
  const int n = h.degree;
  if (n == 1) {
    h.c[1] += 1.0L;
  } else if (n % 2 == 0) {
    h.c[n / 2] += 1.0L;
  } else {
    h.c[n / 2] += 0.5L;
    h.c[n / 2 + 1] += 0.5L;
  }
}

// The impulse added to a negated set by the pulse and equiripple types: at the tap
// floor(N/2) only.
void NegateAddCentre(polyL& h) {
  for (int i = 0; i <= h.degree; ++i) h.c[i] = -h.c[i];
  h.c[h.degree / 2] += 1.0L;
}

void Difference(polyL& h, const polyL& upper, bool upperFirst) {
  for (int i = 0; i <= h.degree; ++i) h.c[i] = upperFirst ? upper.c[i] - h.c[i] : h.c[i] - upper.c[i];
}

long double Window(int type, int i, int n, long double beta) {
  if (n == 0) return 1.0L;
  const long double x = twoPi * static_cast<long double>(i) / static_cast<long double>(n);
  switch (type) {
    case bartlett: return 1.0L - AbsL(static_cast<long double>(2 * i - n)) / static_cast<long double>(n + 2);
    case hanning: return (1.0L - CosL(x)) / 2.0L;
    case hamming: return 0.54L - 0.46L * CosL(x);
    case blackman: return 0.42L - 0.5L * CosL(x) + 0.08L * CosL(2.0L * x);
    case blackmanHarris:
      return 0.35875L - 0.48829L * CosL(x) + 0.14128L * CosL(2.0L * x) - 0.01168L * CosL(3.0L * x);
    case kaiser: {
      const long double a = static_cast<long double>(n) / 2.0L, u = static_cast<long double>(i) - a;
      return BesselI0(beta / a * SqrtL(MaxLL(0.0L, a * a - u * u))) / BesselI0(beta);
    }
    default: return 1.0L;
  }
}

// T_n(x), the Chebyshev polynomial, on both sides of [-1, 1].
long double Chebyshev(int n, long double x) {
  if (x > 1.0L) return CoshL(static_cast<long double>(n) * AcoshL(x));
  if (x < -1.0L) return (n % 2 == 0 ? 1.0L : -1.0L) * CoshL(static_cast<long double>(n) * AcoshL(-x));
  return CosL(static_cast<long double>(n) * acosl(x));
}


// f(w) = w T / 2 pi, cycles per sample.
long double CyclesPerSample(double w, double T) { return static_cast<long double>(w) * T / twoPi; }

struct EquirippleCall {
  long double pass, stop;
};

// The one or two low-pass designs an equiripple design of the class combines.
std::vector<EquirippleCall> EquirippleCalls(long double x, double T) {
  const long double fp = CyclesPerSample(passBandFrequency, T);
  if (lowPassClass) return {{fp, x * fp}};
  if (highPassClass) return {{fp / x, fp}};
  const long double b = passBandWidth, wl = lowerBandEdge, wu = upperBandEdge;
  const long double fl = CyclesPerSample(lowerBandEdge, T), fu = CyclesPerSample(upperBandEdge, T);
  if (bandPassClass) {
    const long double rho = (x * b + SqrtL(x * x * b * b + 4.0L * wl * wu)) / (2.0L * wu);
    return {{fl / rho, fl}, {fu, rho * fu}};
  }
  const long double sigma = (SqrtL(b * b / (x * x) + 4.0L * wl * wu) - b / x) / (2.0L * wl);
  return {{fu / sigma, fu}, {fl, sigma * fl}};
}

// The taps of one low-pass design of the call into g (taps values); false when the design
// could not run.
bool EquirippleInto(const EquirippleCall& call, int taps, long double ratio, std::vector<long double>& g) {
  EquirippleLowpassDesign context;
  std::vector<long double> extremal(static_cast<std::size_t>(taps + 1) / 2 + 1);
  g.resize(static_cast<std::size_t>(taps));
  return DesignEquirippleLowpass(context, taps, 20, ratio, call.pass, call.stop, extremal.data(), g.data());
}

// The equiripple taps of the class; false when a design could not run.
bool EquirippleTaps(polyL& h, int n) {
  const long double ratio = discreteFunction.design.rippleRatio;
  const long double x = discreteFunction.design.stopBandRatio;
  const std::vector<EquirippleCall> calls = EquirippleCalls(x, samplePeriod);
  h.degree = n;
  std::vector<long double> g, g2;
  if (!EquirippleInto(calls[0], n + 1, ratio, g)) return false;
  if (calls.size() == 1) {
    for (int i = 0; i <= n; ++i) h.c[i] = g[static_cast<std::size_t>(i)];
    if (highPassClass) NegateAddCentre(h);
    return true;
  }
  if (!EquirippleInto(calls[1], n + 1, ratio, g2)) return false;
  for (int i = 0; i <= n; ++i) h.c[i] = g2[static_cast<std::size_t>(i)] - g[static_cast<std::size_t>(i)];
  if (bandStopClass) h.c[n / 2] += 1.0L;
  return true;
}

// The band edges of the pulse types: from centre and width with "Center Freq", else as
// entered.
void PulseBandEdges(double& wl, double& wu) {
  if (bandByCentre) {
    wl = passBandFrequency - passBandWidth / 2.0;
    wu = passBandFrequency + passBandWidth / 2.0;
  } else {
    wl = lowerBandEdge;
    wu = upperBandEdge;
  }
}

void PulseTaps(polyL& h, int n, int type) {
  h.degree = n;
  const long double alpha = rolloffAlpha;
  const double T = samplePeriod;
  if (lowPassClass || highPassClass) {
    if (type == raisedCosine) RaisedCosineTaps(passBandFrequency, T, alpha, h);
    if (type == rootRaisedCosine) RootRaisedCosineTaps(passBandFrequency, T, alpha, h);
    if (highPassClass) NegateAddCentre(h);
    return;
  }
  double wl = 0.0, wu = 0.0;
  PulseBandEdges(wl, wu);
  const long double alphaUpper = alpha * (wu - passBandFrequency) / wu;
  const long double alphaLower = alphaUpper * wu / wl;
  // A tap set is too large for the stack.
  const auto lower = std::make_unique<polyL>(n);
  if (type == raisedCosine) {
    RaisedCosineTaps(wu, T, alphaUpper, h);
    RaisedCosineTaps(wl, T, alphaLower, *lower);
  } else {
    RootRaisedCosineTaps(wu, T, alphaUpper, h);
    RootRaisedCosineLowerTaps(wl, T, alphaLower, *lower);
  }
  Difference(h, *lower, false);
  if (bandStopClass) NegateAddCentre(h);
}

void CosineTaps(polyL& h, int n) {
  h.degree = n;
  const double T = samplePeriod;
  if (lowPassClass || highPassClass) {
    CosinePulseTaps(passBandFrequency, T, h);
    if (highPassClass) NegateAddCentre(h);
    return;
  }
  const auto upper = std::make_unique<polyL>(n);
  CosinePulseTaps(lowerBandEdge, T, h);
  CosinePulseTaps(upperBandEdge, T, *upper);
  Difference(h, *upper, bandPassClass != 0);
  if (bandStopClass) h.c[n / 2] += 1.0L;
}

void SubtractMean(polyL& h) {
  long double sum = 0.0L;
  for (int i = 0; i <= h.degree; ++i) sum += h.c[i];
  const long double mean = sum / static_cast<long double>(h.degree + 1);
  for (int i = 0; i <= h.degree; ++i) h.c[i] -= mean;
}

// Each class's reference gain becomes 1 (magnitude 1 for the high and band pass, whose
// references carry a sign or a phase that belongs to the filter).
void NormaliseGain(polyL& h, int type) {
  if (type > cosineFilter) return;
  long double g = 0.0L;
  if (lowPassClass || bandStopClass) {
    g = valueAt(h, 1.0L);
  } else if (highPassClass) {
    if (firOption == 0) SubtractMean(h);
    g = AbsL(valueAt(h, -1.0L));
  } else if (bandPassClass) {
    if (type == raisedCosine || type == rootRaisedCosine) return;
    if (firOption == 0) SubtractMean(h);
    const long double w0 = type == cosineFilter ? (lowerBandEdge + upperBandEdge) / 2.0 : passBandFrequency;
    g = Abs(valueAt(h, Exp(complexl(0.0L, w0 * static_cast<long double>(samplePeriod)))));
  } else {
    return;
  }
  if (AbsL(g) > referenceFloor) DivideTaps(h, g);
}

void ClearSmallTaps(polyL& h) {
  long double sum = 0.0L;
  for (int i = 0; i <= h.degree; ++i) sum += AbsL(h.c[i]);
  for (int i = 0; i <= h.degree; ++i) {
    if (AbsL(h.c[i]) < 1e-15L * sum) h.c[i] = 0.0L;
  }
}

struct Refusal {
  std::string line1;
  std::optional<std::string> line2;
};

// The designs the FIR types cannot make, checked before any work.
std::optional<Refusal> FirRefusal(int type, int n) {
  if (type == kaiser && !std::isfinite(BesselI0(kaiserParameter))) return Refusal{"Kaiser Constant Is Too Large", std::nullopt};
  const bool followsClass = type <= cosineFilter && type != remez;
  // A symmetric filter of even length vanishes at z = -1.
  if (followsClass && n % 2 == 1 && (highPassClass || bandStopClass)) {
    return Refusal{"High Pass and Band Stop FIR Filters", std::string("Need an Odd Number of Taps")};
  }
  if (type == remez && (lowPassClass || highPassClass || bandPassClass || bandStopClass)) {
    for (const EquirippleCall& call : EquirippleCalls(discreteFunction.design.stopBandRatio, samplePeriod)) {
      if (!EquirippleEdgesUsable(call.pass, call.stop)) {
        return Refusal{"Equiripple Band Edges Must Be", std::string("Below Half the Sample Rate")};
      }
    }
  }
  return std::nullopt;
}

void WriteTapCount(int count) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", count);
  const designflag before = suppressControlEvents;
  suppressControlEvents = 1;
  if (TapCountWriter()) TapCountWriter()(switchedCapMode != 0, text);
  suppressControlEvents = before;
}

// The taps of the type into h; false when the design could not run.
bool ComputeTaps(polyL& h, int type, int n, FftDoublePlans& plans) {
  switch (type) {
    case rectangular:
    case bartlett:
    case hanning:
    case hamming:
    case blackman:
    case blackmanHarris:
    case kaiser:
      IdealFilterTaps(h);
      for (int i = 0; i <= n; ++i) h.c[i] *= Window(type, i, n, kaiserParameter);
      return true;
    case dolphChebyshev: {
      if (n >= 300) morvane::ShowBusy(true);
      stopBandAttenReached = stopBandAtten;
      IdealFilterTaps(h);
      const std::vector<long double> w = DolphChebyshevWindow(n + 1, stopBandAtten, plans);
      for (int i = 0; i <= n; ++i) h.c[i] *= w[static_cast<std::size_t>(i)];
      return true;
    }
    case remez:
      if (n >= 100) morvane::ShowBusy(true);
      return EquirippleTaps(h, n);
    case raisedCosine:
    case rootRaisedCosine: PulseTaps(h, n, type); return true;
    case cosineFilter: CosineTaps(h, n); return true;
    case sineFilter:
      h.degree = n;
      SinePulseTaps(passBandFrequency, samplePeriod, h);
      return true;
    case matchedFilter:
      h.degree = n;
      for (int i = 0; i <= n; ++i) h.c[i] = 1.0L / static_cast<long double>(n + 1);
      return true;
    case delayFilter:
      h.degree = n;
      for (int i = 0; i <= n; ++i) h.c[i] = i == 0 ? 1.0L : 0.0L;
      return true;
    default: return false;
  }
}

}  // namespace

void SetTapCountWriter(std::function<void(bool, const std::string&)> writer) { TapCountWriter() = std::move(writer); }

void IdealLowPassTaps(double w, double T, polyL& h) {
  const long double d = static_cast<long double>(w) * T;
  for (int i = 0; i <= h.degree; ++i) h.c[i] = Sinc(Offset(i, h.degree) * d);
  NormaliseToUnitSum(h);
}

void IdealFilterTaps(polyL& h) {
  const int n = static_cast<int>(morvane::clampToCapacity(filterOrder, polyL::capacity, "FIR taps"));
  h.degree = n;
  const double T = samplePeriod;
  const bool second = firOption != 0;
  const long double dp = static_cast<long double>(passBandFrequency) * T;
  const long double dl = static_cast<long double>(lowerBandEdge) * T, du = static_cast<long double>(upperBandEdge) * T;
  const auto centre = [n](int i) { return n % 2 == 0 ? i == n / 2 : (i == n / 2 || i == n / 2 + 1); };
  if (lowPassClass) {
    IdealLowPassTaps(passBandFrequency, T, h);
  } else if (highPassClass && !second) {
    IdealLowPassTaps(passBandFrequency, T, h);
    for (int i = 0; i <= n; ++i) h.c[i] = -h.c[i];
    AddCentreImpulse(h);
  } else if (highPassClass) {
    const long double middleTap = n % 2 == 0 ? 1.0L - dp / pi : 0.5L - dp / pi;
    for (int i = 0; i <= n; ++i) {
      const long double m = Offset(i, n);
      h.c[i] = centre(i) ? middleTap : -SinL(m * dp) / (m * pi);
    }
  } else if ((bandPassClass || bandStopClass) && !second) {
    const auto upper = std::make_unique<polyL>(n);
    IdealLowPassTaps(lowerBandEdge, T, h);
    IdealLowPassTaps(upperBandEdge, T, *upper);
    Difference(h, *upper, bandPassClass != 0);
    if (bandStopClass) AddCentreImpulse(h);
  } else if (bandPassClass) {
    for (int i = 0; i <= n; ++i) {
      const long double m = Offset(i, n);
      h.c[i] = n % 2 == 0 && i == n / 2 ? (du - dl) / pi : (SinL(m * du) - SinL(m * dl)) / (m * pi);
    }
  } else if (bandStopClass) {
    const long double middleTap = n % 2 == 0 ? 1.0L - (du - dl) / pi : 0.5L - (du - dl) / pi;
    for (int i = 0; i <= n; ++i) {
      const long double m = Offset(i, n);
      h.c[i] = centre(i) ? middleTap : -(SinL(m * du) - SinL(m * dl)) / (m * pi);
    }
  }
}

void RaisedCosineTaps(double w, double T, long double alpha, polyL& h) {
  const long double d = static_cast<long double>(w) * T;
  for (int i = 0; i <= h.degree; ++i) {
    long double x = Offset(i, h.degree) * d / pi, y = 2.0L * alpha * x;
    if (AbsL(AbsL(y) - 1.0L) < 1e-8L) {
      alpha += 1e-8L;  // kept for the later taps too
      y = 2.0L * alpha * x;
    }
    h.c[i] = Sinc(pi * x) * CosL(pi * alpha * x) / (1.0L - y * y);
  }
  NormaliseToUnitSum(h);
}

namespace {

// The root-raised-cosine taps of both kinds: the upper pulse adds the sine term to the
// cosine of (1 + alpha) t, the lower one subtracts it from the cosine of (1 - alpha) t.
void RootRaisedCosineKind(double w, double T, long double alpha, polyL& h, bool upper) {
  const int n = h.degree;
  for (int i = 0; i <= n; ++i) {
    const long double t = Offset(i, n) * static_cast<long double>(w) * T;
    long double x = 4.0L * alpha * t / pi;
    if (AbsL(AbsL(x) - 1.0L) < 1e-8L) {
      alpha += 1e-8L;
      x = 4.0L * alpha * t / pi;
    }
    const long double sineFactor = upper ? 1.0L - alpha : 1.0L + alpha;
    const long double s = AbsL(x) <= 1e-10L / static_cast<long double>(n) ? sineFactor * pi / (4.0L * alpha)
                                                                        : SinL(sineFactor * t) / x;
    h.c[i] = upper ? (CosL((1.0L + alpha) * t) + s) / (1.0L - x * x) : (CosL((1.0L - alpha) * t) - s) / (1.0L - x * x);
  }
  NormaliseToUnitSum(h);
}

}  // namespace

void RootRaisedCosineTaps(double w, double T, long double alpha, polyL& h) { RootRaisedCosineKind(w, T, alpha, h, true); }

void RootRaisedCosineLowerTaps(double w, double T, long double alpha, polyL& h) {
  RootRaisedCosineKind(w, T, alpha, h, false);
}

void CosinePulseTaps(double w, double T, polyL& h) {
  for (int i = 0; i <= h.degree; ++i) {
    long double g = Offset(i, h.degree) * static_cast<long double>(w) * T / pi;
    long double q = 1.0L - 4.0L * g * g;
    if (AbsL(q) < 1e-8L) {
      g += 1e-8L;
      q = 1.0L - 4.0L * g * g;
    }
    h.c[i] = CosL(pi * g) / q;
  }
  NormaliseToUnitSum(h);
}

void SinePulseTaps(double w, double T, polyL& h) {
  for (int i = 0; i <= h.degree; ++i) {
    long double g = Offset(i, h.degree) * static_cast<long double>(w) * T / pi;
    if (AbsL(AbsL(g) - 1.0L) < 1e-8L) g += 1e-8L;
    h.c[i] = SinL(pi * g) / (g * g - 1.0L);
  }
  const long double G = Abs(valueAt(h, Exp(complexl(0.0L, static_cast<long double>(w) * T / 2.0L))));
  if (G > referenceFloor) DivideTaps(h, G);
}

std::vector<long double> DolphChebyshevWindowExtended(int count, long double attenuation) {
  if (count <= 1) return std::vector<long double>(static_cast<std::size_t>(count < 1 ? 0 : 1), 1.0L);
  const int m = count, order = count - 1;
  // The window's transform at 2 pi k / m is T_order(x0 cos(pi k / m)), with x0 putting
  // every sidelobe at 1/R of the main lobe; the factor e^(-j pi k order / m) centres it.
  const long double ratio = Pow10L(attenuation / 20.0L);
  const long double x0 = CoshL(AcoshL(ratio) / static_cast<long double>(order));
  std::vector<complexl> samples(static_cast<std::size_t>(m));
  // With order = m - 1 the centring factor e^(-j pi k order / m) is (-1)^k e^(j pi k / m),
  // whose real part is also the cosine the amplitude needs.
  for (int k = 0; k <= m / 2; ++k) {
    const complexl turn = UnitTurn(pi * static_cast<long double>(k) / static_cast<long double>(m));
    const long double x = x0 * turn.re;
    const long double amplitude = x > 1.0L || x < -1.0L ? Chebyshev(order, x) : CosOfAngle(static_cast<long double>(order) * acosl(x));
    samples[static_cast<std::size_t>(k)] = turn * (k % 2 == 0 ? amplitude : -amplitude);
  }
  // cos(pi (m - k)/m) = -cos(pi k/m), so the amplitude at m - k is the one at k times
  // (-1)^order (T_order has the parity of its order), and e^(-j pi (m - k) order / m) =
  // (-1)^order e^(+j pi k order / m): the signs cancel and the upper half mirrors the
  // lower, conjugated.
  for (int k = m / 2 + 1; k < m; ++k) samples[static_cast<std::size_t>(k)] = Conj(samples[static_cast<std::size_t>(m - k)]);
  // The window is symmetric: its first half is enough.
  const int halfCount = (m + 1) / 2;
  std::vector<complexl> values(static_cast<std::size_t>(halfCount));
  ChirpTransform(m, samples.data(), values.data(), halfCount);
  std::vector<long double> w(static_cast<std::size_t>(m));
  long double largest = 0.0L;
  for (int i = 0; i < halfCount; ++i) {
    const long double v = values[static_cast<std::size_t>(i)].re;
    w[static_cast<std::size_t>(i)] = v;
    w[static_cast<std::size_t>(m - 1 - i)] = v;
    largest = MaxLL(largest, AbsL(v));
  }
  if (largest > 0.0L) {
    for (long double& v : w) v /= largest;
  }
  return w;
}

std::vector<long double> DolphChebyshevWindow(int count, long double attenuation, FftDoublePlans& plans) {
  if (count <= 1) return std::vector<long double>(static_cast<std::size_t>(count < 1 ? 0 : 1), 1.0L);
  const long double ratio = Pow10L(attenuation / 20.0L);
  if (!(ratio >= 1.0L && ratio <= 1e300L)) return DolphChebyshevWindowExtended(count, attenuation);
  const int m = count, order = count - 1;
  // x0 = cosh(a) and x0 - 1 = 2 sinh^2(a / 2), both from extended precision: x0 - 1 is as
  // small as 3e-7 at 10,000 points, and 1 - x below is formed from it without cancellation.
  const long double a = AcoshL(ratio) / static_cast<long double>(order);
  const double x0 = static_cast<double>(CoshL(a));
  const long double sh = SinhL(a / 2.0L);
  const double x0Less1 = static_cast<double>(2.0L * sh * sh);
  const double n = static_cast<double>(order);
  // Every entry is written below: no zeros to fill in first.
  const auto data = std::make_unique_for_overwrite<double[]>(2 * static_cast<std::size_t>(m));
  const double step = static_cast<double>(pi / static_cast<long double>(m));
  for (int k = 0; k <= m / 2; ++k) {
    const double theta = step * k;
    const double c = std::cos(theta), s = std::sin(theta);
    // 1 - x for x = x0 cos(theta): x0 (1 - cos theta) - (x0 - 1), 1 - cos theta as
    // sin^2 / (1 + cos) (cos theta >= 0 up to k = m / 2)
    const double d = x0 * (s * s / (1.0 + c)) - x0Less1;
    double amplitude;
    if (d >= 0.0) {
      // T(x) = cos(n acos x), acos x = 2 asin(sqrt(d / 2)) next to x = 1
      const double angle = d < 0.5 ? 2.0 * std::asin(std::sqrt(0.5 * d)) : std::acos(x0 * c);
      amplitude = std::cos(n * angle);
    } else {
      // T(x) = cosh(n acosh x), acosh(1 + e) = log1p(e + sqrt(e (2 + e)))
      const double e = -d;
      amplitude = std::cosh(n * std::log1p(e + std::sqrt(e * (2.0 + e))));
    }
    if (k % 2 == 1) amplitude = -amplitude;
    data[2 * static_cast<std::size_t>(k)] = amplitude * c;
    data[2 * static_cast<std::size_t>(k) + 1] = amplitude * s;
  }
  // the upper half mirrors the lower, conjugated (as in the extended window)
  for (int k = m / 2 + 1; k < m; ++k) {
    data[2 * static_cast<std::size_t>(k)] = data[2 * static_cast<std::size_t>(m - k)];
    data[2 * static_cast<std::size_t>(k) + 1] = -data[2 * static_cast<std::size_t>(m - k) + 1];
  }
  FftDouble(m, data.get(), plans);
  const int halfCount = (m + 1) / 2;
  double largest = 0.0;
  for (int i = 0; i < halfCount; ++i) largest = std::max(largest, std::fabs(data[2 * static_cast<std::size_t>(i)]));
  if (!(largest > 0.0)) largest = 1.0;
  std::vector<long double> w(static_cast<std::size_t>(m));
  for (int i = 0; i < halfCount; ++i) {
    const long double v = data[2 * static_cast<std::size_t>(i)] / largest;
    w[static_cast<std::size_t>(i)] = v;
    w[static_cast<std::size_t>(m - 1 - i)] = v;
  }
  return w;
}

void DesignFirFilter(polyL& taps, const DesignControlState& controls, FftDoublePlans& plans) {
  if (taps.flag) return;
  if (ValidateDesign(controls)) {
    taps.flag = 0;
    return;
  }
  taps.flag = 0;
  const int type = firType;
  if (filterOrder < 0 || filterOrder > polyL::capacity) {
    morvane::capacityOverflow("FIR taps", filterOrder, polyL::capacity);
    return;
  }
  if (const std::optional<Refusal> refusal = FirRefusal(type, filterOrder)) {
    morvane::ShowNotice("ERROR!", refusal->line1, refusal->line2);
    return;
  }
  if (type == remez && filterOrder % 2 == 1) {
    --filterOrder;
    WriteTapCount(filterOrder + 1);
  }
  const int n = filterOrder;
  const bool made = ComputeTaps(taps, type, n, plans);
  if (made) {
    ClearSmallTaps(taps);
    NormaliseGain(taps, type);
    taps.flag = 1;
  }
  morvane::ShowBusy(false);
}

void DesignFirFilter(polyL& taps, const DesignControlState& controls) {
  FftDoublePlans plans;
  DesignFirFilter(taps, controls, plans);
}
