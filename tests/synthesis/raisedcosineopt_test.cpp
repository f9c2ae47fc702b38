// The intersymbol-interference measure against an exact computation of the sampled
// responses (gen_intersymbol_reference.py: mpmath residues in s and in z), its index rules
// on made-up responses, and the pole optimiser by its properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "numeric/complexl.h"
#include "poly/partialfractions.h"
#include "poly/poly2l.h"
#include "poly/polyml.h"
#include "poly/recentresults.h"
#include "poly/rootl.h"
#include "prototype/objects.h"
#include "prototype/raisedcosine.h"
#include "synthesis/assembly.h"
#include "synthesis/raisedcosineopt.h"
#include "tests/support/notices.h"
#include "tests/support/reference_table.h"

namespace {

// The all-pole raised-cosine prototype of an "Alpha(%)" item and order.
poly2l allPole(int alphaItem, int order) {
  const RaisedCosineAssembly a = AssembleRaisedCosine(LookUpRaisedCosine(false, alphaItem, order), 2);
  return MakePoly2l(a.functionNumerator, a.functionDenominator);
}

poly2l butterworth3() {
  // (s + 1)(s^2 + s + 1) = s^3 + 2 s^2 + 2 s + 1
  return MakePoly2l(polyl(1.0L), polyl::fromAscending({1.0L, 2.0L, 2.0L, 1.0L}));
}

// Equality here means the same bits. Ten bytes are the whole value of an x87 extended long double;
// the bytes after them are padding with no defined content, so comparing sizeof(long double) could
// fail on equal numbers. Unlike ==, this also tells 0.0 from -0.0.
bool sameCoefficients(const polyl& a, const polyl& b) {
  if (a.degree != b.degree) return false;
  for (int i = 0; i <= a.degree; ++i)
    if (std::memcmp(&a.c[i], &b.c[i], 10) != 0) return false;
  return true;
}

bool sameSet(const polyml& a, const polyml& b) {
  if (a.count != b.count || a.parallel != b.parallel) return false;
  if (std::memcmp(&a.overallConstant, &b.overallConstant, 10) != 0) return false;
  // Starts at 0 although the sections are numbered from 1, so a change to entry 0 is noticed as
  // well.
  for (int i = 0; i <= a.count; ++i) {
    const polysl* pa[2] = {&a.section[i].numerator, &a.section[i].denominator};
    const polysl* pb[2] = {&b.section[i].numerator, &b.section[i].denominator};
    for (int k = 0; k < 2; ++k) {
      if (pa[k]->degree != pb[k]->degree) return false;
      for (int j = 0; j <= pa[k]->degree; ++j)
        if (std::memcmp(&pa[k]->c[j], &pb[k]->c[j], 10) != 0) return false;
    }
  }
  return true;
}

long double measureOf(const poly2l& h, int mode) {
  polyml set(h);
  return ComputeIntersymbolError(set, mode);
}

TEST(IntersymbolMeasure, AgreesWithTheExactSampledResponses) {
  const auto& table = morvane::test::ReferenceTableAt(std::string(MORVANE_TEST_DATA) + "/intersymbol.txt");
  ASSERT_FALSE(table.empty());
  struct Case {
    const char* name;
    poly2l h;
  };
  for (const Case& c : {Case{"rc40_4", allPole(1, 4)}, Case{"butterworth_3", butterworth3()}}) {
    const polyml cascade(c.h);
    const polyml parallel = ToParallelForm(cascade);
    // One section per pair and per real pole, as the reference factors them.
    int pairs = 0, reals = 0;
    // For the Butterworth case this gives one pair and one real pole, and 2 * 1 + 1 = 3 is the
    // degree. A cascade factored in another way would not match the sections the reference was
    // computed with.
    for (int i = 1; i <= cascade.count; ++i) (cascade.section[i].denominator.degree == 2 ? pairs : reals)++;
    ASSERT_EQ(2 * pairs + reals, c.h.denominator.degree);
    for (const auto& [form, set] : {std::pair<const char*, const polyml*>{"cascade", &cascade},
                                    std::pair<const char*, const polyml*>{"parallel", &parallel}}) {
      const std::string name = std::string(c.name) + "_" + form;
      SCOPED_TRACE(name);
      const std::vector<long double>& f = table.row("measure", name);
      ASSERT_EQ(f.size(), 4u);
      // The measure is a sum of squared samples, so the absolute part of the tolerance has to
      // scale with a squared amplitude. It carries the check when the expected value is close to
      // zero and the relative part vanishes.
      const long double peak2 = f[3] * f[3];
      for (int mode : {1, 2, 3}) {
        // Modes 1 and 3 share a column because both sum the samples on either side of the peak;
        // mode 2 takes only those after it.
        const long double expected = mode == 2 ? f[1] : f[0];
        const long double got = ComputeIntersymbolError(*set, mode);
        EXPECT_NEAR(got, expected, 1e-9L * peak2 + 1e-6L * expected) << "mode " << mode;
      }
    }
  }
}

TEST(IntersymbolMeasure, LeavesTheSetAsItWasAndRepeatsItself) {
  const polyml set(allPole(1, 12));
  const polyml before = set;
  const long double first = ComputeIntersymbolError(set, 1);
  const long double second = ComputeIntersymbolError(set, 1);
  // Exact equality: the second call must find nothing left over from the first that could shift
  // even the last bit.
  EXPECT_EQ(first, second);
  EXPECT_TRUE(sameSet(set, before));
  EXPECT_GT(first, 0.0L);
}

// The index rules on made-up responses: sample i holds i + 1 at the counted places, so the
// sum names the samples it took.
TEST(IntersymbolMeasure, CountsWholeSpacingsFromThePeak) {
  // The sums stay small whole numbers, which long double holds exactly, so the expected values can
  // be compared with EXPECT_EQ.
  auto sumOf = [](const std::vector<int>& at) {
    long double s = 0.0L;
    for (int i : at) s += static_cast<long double>(i + 1) * (i + 1);
    return s;
  };
  // Places a whole number of 314-sample spacings from the peak hold i + 1, and the remainder test
  // works before the peak too, as -314 % 314 is 0. The other places hold 0.25, so a sample taken
  // by mistake adds 0.0625 and breaks the exact sum. The top of 1e6 exceeds each i + 1, and
  // counting the peak itself would add 1e12.
  auto response = [](int peak, long double top) {
    std::vector<long double> y(5142, 0.0L);
    for (int i = 0; i < 5142; ++i)
      if (i != peak) y[i] = (i - peak) % 314 == 0 ? static_cast<long double>(i + 1) : 0.25L;
    if (peak >= 0) y[peak] = top;
    return y;
  };
  // 400 - 314 = 86 is the only counted place before the peak; one more spacing back falls below
  // index 0. After the peak the places run 714, 1028 and so on up to 5110.
  std::vector<int> around400 = {86};
  for (int i = 714; i <= 5141; i += 314) around400.push_back(i);
  std::vector<int> after400(around400.begin() + 1, around400.end());
  std::vector<int> from0;
  for (int i = 314; i <= 5141; i += 314) from0.push_back(i);
  // Guards the hand-built lists: one more spacing, 5424 or 5338, would lie past the last index,
  // 5141.
  ASSERT_EQ(around400.back(), 5110);
  ASSERT_EQ(from0.back(), 5024);
  struct Case {
    const char* what;
    std::vector<long double> y;
    int mode;
    long double expected;
  };
  // With no sample above zero the count runs as if the peak were at index 0: the 16 places 314 to
  // 5024 each give (-1)^2, hence 16. Counting sample 0 as well would give 17.
  std::vector<long double> negative(5142, -1.0L);
  std::vector<long double> twin = response(400, 1e6L);
  // 1028 is 400 + 2 * 314, itself a counted place. Its usual 1029^2 is therefore replaced by 1e12
  // in the expected sum, while a peak taken at 1028 would drop 714 and 1028 from the sum.
  twin[1028] = 1e6L;  // an equal maximum later: the earlier one is the peak
  const std::vector<Case> cases = {
      {"peak 400, mode 1", response(400, 1e6L), 1, sumOf(around400)},
      {"peak 400, mode 3", response(400, 1e6L), 3, sumOf(around400)},
      {"peak 400, mode 2", response(400, 1e6L), 2, sumOf(after400)},
      {"peak 0, mode 1", response(0, 1e6L), 1, sumOf(from0)},
      {"peak 0, mode 2", response(0, 1e6L), 2, sumOf(from0)},
      {"no positive sample", negative, 1, 16.0L},
      {"two equal maxima", twin, 2, sumOf(after400) - 1029.0L * 1029.0L + 1e12L},
  };
  for (const Case& c : cases) EXPECT_EQ(SymbolSpacedEnergy(c.y, 314, c.mode), c.expected) << c.what;
}

// The prototype and the design values are globals, so each test starts by resetting them. Tests
// steer the assembly by changing controls, which the installed reader copies out at each call.
class RaisedCosineOptimiser : public ::testing::Test {
 protected:
  // The tests read {true, false} as exactly one optimiser run and an empty list as none.
  morvane::test::BusyRecorder busy;
  DesignControlState controls;
  void SetUp() override {
    ResetDesignValues();
    ResetPrototypeObjects();
    morvane::ClearErrorBoxReports();
    SetDesignControlReader([this] { return controls; });
  }
  // The reader captured this, so it must not stay installed once the fixture is gone.
  void TearDown() override { ResetDesignReaders(); }
};

TEST_F(RaisedCosineOptimiser, ResultIsAnAllPolePrototypeThatMeasuresNoWorse) {
  for (int order : {4, 12}) {
    for (int mode : {1, 2, 3}) {
      SCOPED_TRACE("order " + std::to_string(order) + " mode " + std::to_string(mode));
      poly2l start = allPole(1, order);
      // Fixes the starting scale at 1, so the factor 2 that mode 1 applies can be checked as an
      // absolute value below.
      start.design.frequencyScale = 1.0;
      int passes = 0, lastObjective = 0;
      busy.states.clear();
      const poly2l result =
          OptimizeIntersymbolPoles(start, mode, [&](int objective, int) { ++passes, lastObjective = objective; });
      EXPECT_EQ(result.numerator.degree, 0);
      ASSERT_EQ(result.denominator.degree, order);
      EXPECT_NEAR(result.valueAt(0.0L), 1.0L, 1e-15L);
      const rootl poles(result.denominator);
      ASSERT_EQ(poles.count, order);
      // A pole on or right of the imaginary axis would give a response that never dies out, so
      // each pole the optimiser moved must still have a negative real part.
      for (int i = 1; i <= poles.count; ++i) EXPECT_LT(poles.root[i].re, 0.0L);
      poly2l reference = start;
      // Mode 1 returns its function on a changed frequency scale. The start has to be scaled by
      // 0.5 first, or the two measures would belong to responses on different time scales.
      if (mode == 1) reference.scaleFrequency(0.5L);
      const int objective = mode == 3 ? 3 : mode;
      // Equality is allowed because the optimiser may find nothing to improve; the factor only
      // absorbs rounding.
      EXPECT_LE(measureOf(result, objective), measureOf(reference, objective) * (1.0L + 1e-12L));
      EXPECT_EQ(result.design.frequencyScale, mode == 1 ? 2.0 : 1.0);
      EXPECT_LE(passes, mode == 3 ? 40 : 20);
      // With no pass the callback never ran and lastObjective is still 0, so there is no final
      // objective to check.
      if (mode == 3 && passes > 0) {
        EXPECT_EQ(lastObjective, 3);
      }
      EXPECT_EQ(busy.states, (std::vector<bool>{true, false}));
    }
  }
}

// Mode 3's two phases, 20 passes each at most, with the after-peak objective first.
TEST_F(RaisedCosineOptimiser, ModeThreeRunsTwoBoundedPhases) {
  std::vector<int> objectives;
  OptimizeIntersymbolPoles(allPole(0, 20), 3, [&](int objective, int pass) {
    objectives.push_back(objective);
    EXPECT_LE(pass, 20);
  });
  ASSERT_FALSE(objectives.empty());
  EXPECT_LE(objectives.size(), 40u);
  EXPECT_EQ(objectives.front(), 2);
  // The objective may stay or rise but not fall back: 2, 2, 3 passes, and 2, 3, 2 would mean the
  // phases were mixed.
  for (size_t i = 1; i < objectives.size(); ++i) EXPECT_GE(objectives[i], objectives[i - 1]);
}

// A response that has died out before the first symbol instant measures below 1e-5: no pass.
TEST_F(RaisedCosineOptimiser, SmallMeasureComesBackUnchanged) {
  const poly2l fast = MakePoly2l(polyl(200.0L), polyl::fromAscending({200.0L, 30.0L, 1.0L}));  // (s + 10)(s + 20)
  // Establishes the premise: the start is already below the threshold, so zero passes can be put
  // down to that.
  ASSERT_LE(measureOf(fast, 2), 1e-5L);
  // Mode 1 is left out because it changes the frequency scale, and the coefficients would not come
  // back the same.
  for (int mode : {2, 3}) {
    int passes = 0;
    const poly2l result = OptimizeIntersymbolPoles(fast, mode, [&](int, int) { ++passes; });
    EXPECT_EQ(passes, 0);
    ASSERT_EQ(result.denominator.degree, 2);
    // The tolerance is relative to each coefficient: 2e-13 for the 200, 1e-15 for the leading 1.
    for (int i = 0; i <= 2; ++i) EXPECT_NEAR(result.denominator.c[i], fast.denominator.c[i], 1e-15L * fast.denominator.c[i]);
    EXPECT_NEAR(result.valueAt(0.0L), 1.0L, 1e-15L);
  }
}

// Through the assembly: the companion is a whole copy, a result the keep holds is the same
// bits, and order 1 never reaches the optimiser.
TEST_F(RaisedCosineOptimiser, AssemblyRunsItOnceAndKeepsTheResult) {
  InstallPrototypeAssembly();
  // The controls hold only a pointer to this object, so it has to outlive the EnsurePrototype
  // calls that use it.
  RaisedCosineOptimiserKeep keep;
  filterType = 10;
  filterOrder = 6;
  controls.cosineAlphaItem = 1;
  controls.dataTransmission2.checked = true;
  controls.raisedCosineResults = &keep;
  EnsurePrototype(CurrentDesignControls());
  ASSERT_EQ(protoFunction.valid, 1);
  ASSERT_EQ(protoCompanion.valid, 1);
  EXPECT_EQ(busy.states, (std::vector<bool>{true, false}));
  EXPECT_EQ(equalizerZeros.count, 0);
  EXPECT_TRUE(sameCoefficients(protoFunction.numerator, protoCompanion.numerator));
  EXPECT_TRUE(sameCoefficients(protoFunction.denominator, protoCompanion.denominator));
  EXPECT_EQ(protoFunction.digits, protoCompanion.digits);
  EXPECT_EQ(std::string(protoFunction.name), std::string(protoCompanion.name));
  EXPECT_EQ(protoFunction.design.frequencyScale, protoCompanion.design.frequencyScale);
  // A copy, since the next EnsurePrototype overwrites the global that the kept result is compared
  // with.
  const poly2l fresh = protoFunction;
  // Shows that the optimiser really moved the poles; otherwise the comparisons below would also
  // pass with the plain table prototype.
  EXPECT_FALSE(sameCoefficients(fresh.denominator, allPole(1, 6).denominator));

  // Marks the prototype as out of date so that it is assembled again. If it still counted as
  // valid, an empty busy list would say nothing about the keep.
  protoFunction.valid = 0;
  busy.states.clear();
  EnsurePrototype(CurrentDesignControls());
  EXPECT_TRUE(busy.states.empty());  // kept: no optimiser run
  EXPECT_TRUE(sameCoefficients(protoFunction.numerator, fresh.numerator));
  EXPECT_TRUE(sameCoefficients(protoFunction.denominator, fresh.denominator));

  // Emptied first, so that the missing optimiser run at order 1 cannot be explained by a kept
  // result.
  keep.clear();
  protoFunction.valid = 0;
  filterOrder = 1;
  busy.states.clear();
  EnsurePrototype(CurrentDesignControls());
  EXPECT_TRUE(busy.states.empty());
  EXPECT_EQ(protoFunction.denominator.degree, 1);
  // Takes back the installed assembly, which TearDown does not do.
  SetPrototypeAssembly({});
}

// A keep hands out only what was put in it: a second holder, a cleared one, no holder, and
// result keeping off each run the optimiser again, to the same bits; and what the keep
// holds for one mode is not handed to another.
TEST_F(RaisedCosineOptimiser, EachKeepHandsOutOnlyItsOwnResults) {
  InstallPrototypeAssembly();
  filterType = 10;
  filterOrder = 5;
  controls.cosineAlphaItem = 2;
  controls.dataTransmission3.checked = true;
  RaisedCosineOptimiserKeep first, second;
  // Forces a fresh assembly with the given holder: both prototypes are invalidated and the busy
  // record is emptied, so what is recorded afterwards belongs to this call alone.
  const auto build = [&](RaisedCosineOptimiserKeep* keep) {
    controls.raisedCosineResults = keep;
    protoFunction.valid = protoCompanion.valid = 0;
    busy.states.clear();
    EnsurePrototype(CurrentDesignControls());
    EXPECT_EQ(protoFunction.valid, 1);
    return !busy.states.empty();  // whether the optimiser ran
  };
  // Fatal on failure, because the function copied next is the standard for the later comparisons.
  ASSERT_TRUE(build(&first));
  const poly2l optimised = protoFunction;
  const auto expectOptimised = [&](const char* what) {
    EXPECT_TRUE(sameCoefficients(protoFunction.numerator, optimised.numerator)) << what;
    EXPECT_TRUE(sameCoefficients(protoFunction.denominator, optimised.denominator)) << what;
    EXPECT_EQ(protoFunction.design.frequencyScale, optimised.design.frequencyScale) << what;
  };
  EXPECT_FALSE(build(&first));
  expectOptimised("kept");
  EXPECT_TRUE(build(&second));
  expectOptimised("second holder");
  EXPECT_TRUE(build(nullptr));
  expectOptimised("no holder");
  first.clear();
  EXPECT_TRUE(build(&first));
  expectOptimised("cleared");
  SetResultKeeping(false);
  // The holder was filled again by the build before, so a run here shows that a stored result is
  // passed over while keeping is off. The answer is stored first so that keeping is back on before
  // anything is checked.
  const bool ranWithKeepingOff = build(&first);
  SetResultKeeping(true);
  EXPECT_TRUE(ranWithKeepingOff);
  expectOptimised("keeping off");

  controls.dataTransmission3.checked = false;
  controls.dataTransmission2.checked = true;
  // Order, alpha item and holder are the same as before; only the chosen mode differs. The holder
  // still has the other mode's result, so a lookup that ignored the mode would return it and no
  // run would be recorded.
  EXPECT_TRUE(build(&first));
  EXPECT_FALSE(sameCoefficients(protoFunction.denominator, optimised.denominator));
  SetPrototypeAssembly({});
}

}  // namespace
