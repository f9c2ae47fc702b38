#pragma once
// A fresh design state for the tests of the working function and its section sets (the
// stop-band families' state with the working objects cleared), and the designs of the
// reference table (tests/synthesis/data/working.txt, see gen_working_reference.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "poly/rootl.h"
#include "prototype/objects.h"
#include "synthesis/working.h"
#include "tests/prototype/reference.h"
#include "tests/synthesis/stopband_fixture.h"

namespace working {

inline const protoref::Table& Ref() {
  const std::string data = MORVANE_TEST_DATA;
  return protoref::ReadFile(data, "working.txt");
}

inline constexpr long double twoPi = 2.0L * std::numbers::pi_v<long double>;

// The design values of a band given by its two edges (rad/s).
inline void Band(long double wl, long double wu) {
  lowerBandEdge = static_cast<double>(wl);
  upperBandEdge = static_cast<double>(wu);
  passBandFrequency = static_cast<double>(sqrtl(wl * wu));
  passBandWidth = static_cast<double>(wu - wl);
}

inline void Class(designflag low, designflag high, designflag pass, designflag stop) {
  lowPassClass = low, highPassClass = high, bandPassClass = pass, bandStopClass = stop;
}

inline void Type(int type, int order, long double rippleDb = 0.0L, long double ratio = 1.1L) {
  filterType = type;
  filterOrder = order;
  passBandRipple = -rippleDb;
  stopBandRatio = stopBandRatioEntered = ratio;
}

// One design of the reference table; `order` may differ from the table's for the tests
// that need no reference (the odd and even neighbours).
struct Design {
  const char* label;
  int order;
  void (*set)(int order, DesignControlState& controls);
};

inline const std::vector<Design>& Designs() {
  static const std::vector<Design> designs = {
      {"butter_lp5", 5, [](int n, DesignControlState&) {
         Type(2, n);
         passBandFrequency = static_cast<double>(twoPi * 1000);
       }},
      {"cheb1_bp4", 4, [](int n, DesignControlState&) {
         Type(3, n, 1.0L);
         Class(0, 0, 1, 0);
         Band(twoPi * 1000, twoPi * 2000);
       }},
      {"cheb1_bp20", 20, [](int n, DesignControlState&) {
         Type(3, n, 0.5L);
         Class(0, 0, 1, 0);
         Band(twoPi * 1000, twoPi * 2000);
       }},
      {"ellip_bs4", 4, [](int n, DesignControlState&) {
         Type(6, n, 0.5L, 2.0L);
         Class(0, 0, 0, 1);
         Band(twoPi * 800, twoPi * 1250);
       }},
      {"cheby2_hp5", 5, [](int n, DesignControlState&) {
         Type(4, n, 0.0L, 2.0L);
         Class(0, 1, 0, 0);
         passBandFrequency = static_cast<double>(twoPi * 10000);
       }},
      {"bessel_lp6", 6, [](int n, DesignControlState&) {
         Type(1, n);
         passBandFrequency = static_cast<double>(twoPi * 1000);
       }},
      {"ellip_lp5", 5, [](int n, DesignControlState&) { Type(6, n, 1.0L, 1.5L); }},
      {"butter_hp3", 3, [](int n, DesignControlState&) {
         Type(2, n);
         Class(0, 1, 0, 0);
       }},
      {"wideband3", 3, [](int n, DesignControlState& controls) {
         Type(2, n);
         Class(0, 0, 1, 0);
         Band(twoPi * 100, twoPi * 10000);
         activeMode = 1;
         passiveMode = 0;
         controls.hiLoApprox = {true, true};
       }},
  };
  return designs;
}

// |got - want| / |want| (|want| 0: / scale) for the best unused partner of every reference
// root, and equal counts.
inline ::testing::AssertionResult RootsNear(const rootl& got, const std::vector<complexl>& want, long double tolerance,
                                            long double scale) {
  if (got.count != static_cast<int>(want.size()))
    return ::testing::AssertionFailure() << got.count << " roots, " << want.size() << " expected";
  std::vector<bool> used(got.count + 1, false);
  for (const complexl& w : want) {
    int best = 0;
    long double error = 0.0L;
    const long double size = Abs(w) > 0.0L ? Abs(w) : scale;
    for (int i = 1; i <= got.count; ++i) {
      const long double e = Abs(got.root[i] - w) / size;
      if (!used[i] && (best == 0 || e < error)) best = i, error = e;
    }
    if (error > tolerance)
      return ::testing::AssertionFailure() << "root (" << static_cast<double>(w.re) << ", " << static_cast<double>(w.im)
                                           << ") missed by a relative " << static_cast<double>(error);
    used[best] = true;
  }
  return ::testing::AssertionSuccess();
}

inline long double Db(complexl h) { return 20.0L * log10l(std::max(Abs(h), 1e-300L)); }

// |a - b| / max(|b|, floor) over n log-spaced points on the imaginary axis from lo to hi.
template <class F, class G>
long double WorstRelative(F a, G b, long double lo, long double hi, int n, long double floor = 0.0L) {
  long double worst = 0.0L;
  for (int k = 0; k < n; ++k) {
    const complexl s(0.0L, lo * powl(hi / lo, static_cast<long double>(k) / (n - 1)));
    const complexl want = b(s);
    const long double e = Abs(a(s) - want) / std::max(Abs(want), floor);
    worst = e <= worst ? worst : e;  // a NaN stays
  }
  return worst;
}

// The set's value against workingFunction's, as WorstRelative.
inline long double WorstAgainstFunction(const polyml& m, long double lo, long double hi, int n, long double floor = 0.0L) {
  return WorstRelative([&m](complexl s) { return m.valueAt(s); }, [](complexl s) { return workingFunction.valueAt(s); }, lo,
                       hi, n, floor);
}

// The stop-band families' fresh state, with the working objects cleared as well.
class Fixture : public stopband::Fixture {
 protected:
  void SetUp() override {
    stopband::Fixture::SetUp();
    workingFunction = poly2l{};
    workingCascade.clear();
    workingParallel.clear();
    customCascade.clear();
    sPlaneGraph.polesEdited = sPlaneGraph.zerosEdited = 0;
    // A test of an edited prototype plot leaves its edits behind: the prototype is the
    // assembly's here.
    protoPlaneGraph.polesEdited = protoPlaneGraph.zerosEdited = 0;
    protoPlaneGraph.repeatedPoles = 0;
  }
  // The prototype through the assembly, then the working function.
  void Build(const working::Design& d, int order) {
    SetUp();
    d.set(order, controls);
    EnsurePrototype(CurrentDesignControls());
    ASSERT_TRUE(protoFunction.valid) << d.label << " " << order;
    BuildWorkingFunction(CurrentDesignControls());
    ASSERT_TRUE(workingFunction.valid) << d.label << " " << order;
  }
  // A prototype given directly (valid, its own companion), then the working function.
  static void BuildFrom(const polyl& n, const polyl& d) {
    protoFunction = poly2l{};
    protoFunction.numerator = n;
    protoFunction.denominator = d;
    protoFunction.valid = 1;
    protoCompanion = protoFunction;
    BuildWorkingFunction(CurrentDesignControls());
  }
};

}  // namespace working
