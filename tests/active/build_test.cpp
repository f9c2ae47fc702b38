// The build entry: the refusals of bad panel values, the box of a stage that cannot be
// realised, a failed build that leaves the shown circuit alone, the parallel realisation's
// stages, and the smallest-spread search with its comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "active/build.h"
#include "active/responseat.h"
#include "active/synthesize.h"
#include "app/designchange.h"
#include "synthesis/discrete.h"
#include "synthesis/recompute.h"
#include "tests/active/active_fixture.h"

namespace active {

class BuildTest : public Fixture {
 protected:
  // A working function n/d (ascending coefficients) on the Butterworth design's snapshot,
  // with its cascade and parallel sets, valid.
  void WorkingFunction(std::initializer_list<long double> n, std::initializer_list<long double> d) {
    discrete::Fixture::ButterworthLowPass4();
    Working(polyl::fromAscending(n), polyl::fromAscending(d), false);
  }
  static std::vector<morvane::Notice> Reports() { return morvane::ErrorBoxReports(); }
};

TEST_F(BuildTest, RefusalsAndUnrealisableStagesLeaveTheShownCircuit) {
  LowPass(2, 4);
  auto shown = std::make_unique<Actcir>();
  ASSERT_TRUE(Build(*shown, 0, PlainOptions()).built());
  shown->setAnnotations("kept", "too");
  const auto before = std::make_unique<Actcir>(*shown);
  auto same = [&](const char* label) {
    EXPECT_EQ(shown->count, before->count) << label;
    EXPECT_TRUE(shown->valid) << label;
    EXPECT_EQ(shown->stage[1].R[4], before->stage[1].R[4]) << label;
    EXPECT_EQ(shown->stage[2].C[6], before->stage[2].C[6]) << label;
  };
  struct Row {
    const char* label;
    long double rcon, gain;
    int code;
    const char* line1;
    const char* line2;
    const char* heading;
  };
  const Row rows[] = {
      {"resistive constant 0", 0.0L, 1.0L, 0, "Default Resistive Constant", "Cannot Zero.", "Error"},
      {"both 0", 0.0L, 0.0L, 0, "Default Resistive Constant", "Cannot Zero.", "Error"},
      {"gain 0", 1e4L, 0.0L, 0, "Default Gain", "Cannot be Zero.", "Error"},
  };
  for (const Row& row : rows) {
    morvane::ClearErrorBoxReports();
    ActiveBuildOptions o = PlainOptions(row.gain);
    o.resistiveConstant = row.rcon;
    const StageOutcome r = BuildActiveCircuit(*shown, row.rcon, row.gain, row.code, o);
    EXPECT_FALSE(r.built()) << row.label;
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << row.label;
    EXPECT_EQ(reports[0].heading, row.heading) << row.label;
    EXPECT_EQ(reports[0].line1, row.line1) << row.label;
    EXPECT_EQ(*reports[0].line2, row.line2) << row.label;
    same(row.label);
  }
  // A section the positive single-amplifier stage has no form for: (2s + 3)/(s^2 + s + 1).
  {
    WorkingFunction({3.0L, 2.0L}, {1.0L, 1.0L, 1.0L});
    morvane::ClearErrorBoxReports();
    const StageOutcome r = BuildActiveCircuit(*shown, 1e4L, 1.0L, 2, PlainOptions());
    EXPECT_FALSE(r.built());
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].heading, "Error");
    EXPECT_EQ(reports[0].line1, "Stage 1 Cannot Be Realised");
    EXPECT_EQ(*reports[0].line2, "Positive SAB");
    same("positive SAB stages");
  }
  // A successful build keeps the annotations.
  ASSERT_TRUE(Build(*shown, 1, PlainOptions()).built());
  EXPECT_EQ(shown->annotation1, "kept");
  EXPECT_EQ(shown->topology, 1);
}

TEST_F(BuildTest, ParallelRealisation) {
  struct Row {
    const char* label;
    std::initializer_list<long double> n, d;
    long double gain;
    std::vector<int> types;  // stages 1..count, then the final stage
    bool noFinalStage;
    long double finalGain;
  };
  const Row rows[] = {
      // 1 + (2s + 3)/(s^2 + s + 1): the section splits into 2s/(...) and 3/(...).
      {"a split section", {4.0L, 3.0L, 1.0L}, {1.0L, 1.0L, 1.0L}, 1.0L, {8, 8, 3}, false, 3.0L},
      {"one section, no constant", {3.0L}, {1.0L, 1.0L, 1.0L}, 2.0L, {8}, true, 0.0L},
      {"a negative gain", {4.0L, 3.0L, 1.0L}, {1.0L, 1.0L, 1.0L}, -1.0L, {8, 8, 4}, false, 3.0L},
      // 1 - 2/(s + 1): a first-order section with a negative leading coefficient
      {"a negative first-order term", {-1.0L, 1.0L}, {1.0L, 1.0L}, 1.0L, {4, 3}, false, 2.0L},
  };
  for (const Row& row : rows) {
    SetUp();
    WorkingFunction(row.n, row.d);
    ActiveBuildOptions o = PlainOptions(row.gain);
    o.finalGainActive = true;
    auto c = std::make_unique<Actcir>();
    const StageOutcome r = SynthesizeActiveStages(*c, 1e4L, row.gain, 4, o);
    const int count = static_cast<int>(row.types.size()) - (row.noFinalStage ? 0 : 1);
    ASSERT_EQ(c->count, count) << row.label;
    for (int k = 1; k <= static_cast<int>(row.types.size()); ++k) EXPECT_EQ(c->stage[k].type, row.types[k - 1]) << row.label << " " << k;
    EXPECT_EQ(c->noFinalStage, row.noFinalStage) << row.label;
    if (row.noFinalStage) {
      EXPECT_EQ(c->stage[1].gain, row.gain) << row.label;
      EXPECT_EQ(c->outputStage, 1);
    } else {
      EXPECT_EQ(c->stage[count + 1].gain, row.finalGain) << row.label;
      EXPECT_EQ(c->outputStage, count + 1);
    }
    EXPECT_TRUE(r.built()) << row.label;
    if (!row.noFinalStage) {
      EXPECT_EQ(c->stage[0].R[0], 1e4L) << "R0 = Rc / |K|";
      EXPECT_TRUE(c->stage[0].hasR[0]);
    }
  }
}

TEST_F(BuildTest, ASummerGainNearOneIsRealised) {
  // 1 - 2/(s + 1) in parallel form: the summer's gain is 3 times the panel's (its inputs
  // R0 = Rc and Rc / 2 against the Rc of each of its two sections), so a panel gain of (1 + d) / 3 gives it
  // 1 + d. Within a thousandth of 1 its feedback resistor (d Rc) fell to the negligible-
  // element rule and the circuit came out 1 / (1 + d) of its design; the whole circuit is
  // held to its closed form.
  for (long double d : {1e-9L, 1e-6L, 1e-4L, -1e-6L, 1e-2L}) {
    SCOPED_TRACE(static_cast<double>(d));
    SetUp();
    WorkingFunction({-1.0L, 1.0L}, {1.0L, 1.0L});
    const long double gain = (1.0L + d) / 3.0L;
    ActiveBuildOptions o = PlainOptions(gain);
    o.finalGainActive = true;
    auto c = std::make_unique<Actcir>();
    ASSERT_TRUE(SynthesizeActiveStages(*c, 1e4L, gain, 4, o).built());
    const actstage& f = c->stage[c->count + 1];
    ASSERT_EQ(f.type, 3);
    const long double sum = 1.0L / c->stage[0].R[0] + 1.0L / c->stage[1].R[0];
    const long double summer = (f.hasR[2] ? sum / (sum + 1.0L / f.R[2]) : 1.0L) *
                               (f.hasR[3] && f.hasR[4] ? 1.0L + f.R[4] / f.R[3] : 1.0L);
    EXPECT_LT(Rel(summer, 1.0L + d), 1e-17L) << "the summer's divider and amplifier";
    for (long double w : {0.1L, 1.0L, 10.0L}) {
      const complexl s(0.0L, w);
      const complexl want = (s - complexl(1.0L, 0.0L)) / (s + complexl(1.0L, 0.0L)) * complexl(gain, 0.0L);
      EXPECT_LT(Abs(ActiveResponseAt(*c, w, false) - want), 1e-17L) << w;
    }
  }
}

TEST_F(BuildTest, SpreadComparison) {
  // Stage k holds the capacitors given (present), or a switched capacitor in resistor slot 1.
  auto circuit = [](std::vector<std::vector<long double>> stages, bool switchedFirst = false) {
    auto c = std::make_unique<Actcir>();
    c->count = static_cast<int>(stages.size());
    c->noFinalStage = true;
    for (int k = 1; k <= c->count; ++k) {
      int slot = 1;
      for (long double v : stages[k - 1]) {
        c->stage[k].C[slot] = v;
        c->stage[k].hasC[slot++] = true;
      }
      c->stage[k].hasR[5] = true;  // ordinary resistors never count
      c->stage[k].R[5] = 1e9L;
    }
    if (switchedFirst) {
      c->stage[1].hasR[1] = true;
      c->stage[1].swR[1] = -1;
      c->stage[1].R[1] = -100.0L;
    }
    return c;
  };
  std::vector<int> results;
  // A stage without capacitors has spread -1 and never loses.
  auto a = circuit({{}, {1.0L, 2.0L}});
  auto b = circuit({{1.0L, 1.5L}, {1.0L, 2.0L}});
  EXPECT_EQ(CompareComponentSpread(*a, *b, 1, results), 1);
  EXPECT_EQ(results[1], 1);
  EXPECT_EQ(CompareComponentSpread(*b, *a, 1, results), 2);
  // Stage 3 alone.
  a = circuit({{1.0L, 10.0L}, {1.0L}, {1.0L, 4.0L}});
  b = circuit({{1.0L}, {1.0L, 10.0L}, {1.0L, 3.0L}});
  EXPECT_EQ(CompareComponentSpread(*a, *b, 3, results), 2);
  EXPECT_EQ(results[3], 2);
  EXPECT_EQ(results[1] + results[2] + results[0], 0);
  // Equal spreads, and the whole circuits.
  EXPECT_EQ(CompareComponentSpread(*a, *a, -1, results), 0);
  EXPECT_EQ(CompareComponentSpread(*a, *b, -1, results), 0) << "overall 1..10 both";
  // A switched capacitor counts with its magnitude; different stage counts each over their own.
  a = circuit({{1.0L, 2.0L}}, true);
  b = circuit({{1.0L, 2.0L}, {1.0L, 50.0L}});
  EXPECT_EQ(CompareComponentSpread(*a, *b, -1, results), 2) << "A: 1..100, B: 1..50";
  EXPECT_EQ(results[1], 2);
  EXPECT_EQ(results[2], 1) << "A has no stage 2";
}

TEST_F(BuildTest, SmallestSpreadSearch) {
  LowPass(2, 4);
  // With the search off the entry is the stage synthesis.
  ActiveBuildOptions o = PlainOptions();
  auto a = std::make_unique<Actcir>(), b = std::make_unique<Actcir>();
  ASSERT_TRUE(Build(*a, 0, o).built());
  workingFunction.valid = 0;
  ASSERT_TRUE(SynthesizeActiveStages(*b, 1e4L, 1.0L, 0, o).built());
  EXPECT_EQ(a->count, b->count);
  for (int k = 1; k <= a->count; ++k)
    for (int i = 0; i < actstage::slots; ++i) EXPECT_EQ(a->stage[k].R[i], b->stage[k].R[i]);

  // With it on, every item is selected in turn and the best one last; equal spreads keep
  // the earliest.
  std::vector<int> selected;
  o.selectTransformation = [&](int item) {
    selected.push_back(item);
    return SelectedTransformation{TransformationInDesignValues(), controls};
  };
  o.transformationSelected = 3;
  a->minSpread = true;
  ASSERT_TRUE(BuildActiveCircuit(*a, 1e4L, 1.0L, 0, o).built());
  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
  EXPECT_FALSE(a->minSpread);
  EXPECT_TRUE(a->valid);

  // When every build fails the search fails, with one box (absorbed into one fourth-order
  // section, the design has no negative single-amplifier stage).
  morvane::ClearErrorBoxReports();
  selected.clear();
  a->minSpread = true;
  o.absorbSecond = true;
  EXPECT_FALSE(BuildActiveCircuit(*a, 1e4L, 1.0L, 3, o).built());
  EXPECT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(selected.back(), 3) << "the item selected on entry";
  EXPECT_EQ(a->topology, 0) << "the circuit is left as it was";
}

}  // namespace active

namespace active {

// A Leap Frog low pass: the simulated ladder's placeholder stages and the prototype ladder
// between 1-ohm terminations, with the passive settings given back.
TEST_F(BuildTest, LeapFrogLadderPrototype) {
  LowPass(2, 5);
  sourceResistance = 50.0;
  loadResistance = 75.0;
  defaultInductorQ = 100.0;
  defaultCapacitorQ = 200.0;
  auto c = std::make_unique<Actcir>();
  ActiveBuildOptions o = PlainOptions();
  workingFunction.valid = 0;
  const StageOutcome r = SynthesizeActiveStages(*c, 1e4L, 1.0L, 7, o);
  EXPECT_TRUE(r.built());
  EXPECT_TRUE(c->ladderLowPass);
  EXPECT_EQ(c->count, 3);
  EXPECT_EQ(c->ladderExtra, 0);
  EXPECT_EQ(c->stage[1].type, 10) << "a Leap Frog biquad is computed as an Akerberg-Mossberg stage";
  EXPECT_EQ(c->stage[3].type, 4);
  EXPECT_FALSE(c->ladderPending);
  EXPECT_EQ(c->ladderElements, 5);
  EXPECT_EQ(c->ladderScale, 1.0);
  // the Butterworth ladder between equal terminations: g_k = 2 sin((2k - 1) pi / 10)
  int matched = 0;
  for (int k = 1; k <= 5; ++k)
    for (int i = 0; i < Actcir::ladderValueCount; ++i)
      if (std::fabs(c->ladderValues[i] - 2.0 * std::sin((2 * k - 1) * std::numbers::pi / 10.0)) < 1e-9) {
        ++matched;
        break;
      }
  EXPECT_EQ(matched, 5);
  EXPECT_EQ(sourceResistance, 50.0);
  EXPECT_EQ(loadResistance, 75.0);
  EXPECT_EQ(defaultInductorQ, 100.0);
  EXPECT_EQ(defaultCapacitorQ, 200.0);
  EXPECT_EQ(lineRequest, 0);
  EXPECT_EQ(workingFunction.valid, 0) << "rebuilt with the real terminations by the next consumer";
  morvane::ClearErrorBoxReports();
  EXPECT_TRUE(BuildActiveCircuit(*c, 1e4L, 1.0L, 7, o).built());
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}

}  // namespace active

namespace active {

// A switched-capacitor cascade scales copies of the discrete sections: the process-wide
// set is the same after two builds, and a design with no response at its test point says so.
TEST_F(BuildTest, SwitchedCapacitorBuildsLeaveTheDiscreteSetAlone) {
  LowPass(2, 4);
  switchedCapMode = 1;
  digitalMode = 0;
  activeMode = 0;
  workingFunction.valid = 0;
  RecomputeTransferFunction();
  BuildDiscreteTransferFunction(controls);
  ASSERT_TRUE(discreteFunction.valid);
  auto before = std::make_unique<polyml>(discreteCascade);
  ActiveBuildOptions o = PlainOptions(3.0L);
  o.miniCapValue = 1e-12L;
  auto c = std::make_unique<Actcir>();
  for (int run = 0; run < 2; ++run) {
    morvane::ClearErrorBoxReports();
    EXPECT_TRUE(BuildActiveCircuit(*c, 1e-12L, 3.0L, 10, o).built());
    EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  }
  ASSERT_EQ(discreteCascade.count, before->count);
  EXPECT_EQ(discreteCascade.overallConstant, before->overallConstant);
  for (int k = 0; k <= before->count; ++k) {
    const polysl& a = discreteCascade.section[k].numerator;
    const polysl& b = before->section[k].numerator;
    ASSERT_EQ(a.degree, b.degree);
    for (int i = 0; i <= a.degree; ++i) EXPECT_EQ(a.c[i], b.c[i]) << "section " << k;
  }

  // A zero at z = 1 of a low-pass design.
  SetUp();
  WorkingFunction({0.0L, 1.0L}, {1.0L, 1.0L, 1.0L});
  switchedCapMode = 1;
  discreteFunction.valid = 0;
  BuildDiscreteTransferFunction(controls);
  ASSERT_TRUE(discreteFunction.valid);
  morvane::ClearErrorBoxReports();
  EXPECT_FALSE(BuildActiveCircuit(*c, 1e-12L, 1.0L, 10, o).built());
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Zero Response At The Test Frequency");
  EXPECT_EQ(*morvane::ErrorBoxReports()[0].line2, "No Circuit Built");
}

}  // namespace active

namespace active {

// The smallest-spread search over real switched-capacitor circuits: a 4th-order Butterworth
// band pass built once per transformation with the search off gives each item's circuit and
// its spread, computed here from the elements; the search must keep the smallest, the
// earlier item of two equal ones, and leave the kept item selected.
class SwitchedSpreadSearch : public BuildTest {
 protected:
  // "Bilinear", "Matched Z", "Imp Invar", "Step Invar", "Imp Mod", "Step Mod".
  static constexpr int codeOfItem[6] = {0, 1, 2, 3, 5, 6};

  void Design(int transform) {
    SetUp();
    BandPass(2, 4);
    switchedCapMode = 1;
    digitalMode = 0;
    activeMode = 0;
    samplePeriod = 1.0 / 50000.0;
    digitalTransform = transform;
    workingFunction.valid = 0;
    RecomputeTransferFunction();
    discreteFunction.valid = 0;
    BuildDiscreteTransferFunction(controls);
  }
  static ActiveBuildOptions Options() {
    ActiveBuildOptions o = PlainOptions();
    o.miniCapValue = 1e-12L;
    return o;
  }
  // Largest over smallest magnitude of every present capacitor and switched capacitor of
  // the circuit's stages; ordinary resistors do not count.
  static long double OverallSpread(const Actcir& c) {
    long double hi = 0.0L, lo = std::numeric_limits<long double>::infinity();
    for (int k = 1; k <= c.count + (c.noFinalStage ? 0 : 1); ++k)
      for (int i = 0; i < actstage::slots; ++i) {
        const actstage& s = c.stage[k];
        for (const long double v : {s.hasC[i] ? s.C[i] : 0.0L, s.hasR[i] && s.swR[i] != 0 ? s.R[i] : 0.0L}) {
          if (v == 0.0L) continue;
          hi = std::max(hi, std::fabs(v));
          lo = std::min(lo, std::fabs(v));
        }
      }
    return hi / lo;
  }
  static void ExpectSameCircuit(const Actcir& got, const Actcir& want, const std::string& label) {
    ASSERT_EQ(got.count, want.count) << label;
    for (int k = 1; k <= want.count; ++k) {
      const actstage &g = got.stage[k], &w = want.stage[k];
      EXPECT_EQ(g.type, w.type) << label << " stage " << k;
      for (int i = 0; i < actstage::slots; ++i) {
        EXPECT_EQ(g.hasR[i], w.hasR[i]) << label << " stage " << k << " R" << i;
        EXPECT_EQ(g.hasC[i], w.hasC[i]) << label << " stage " << k << " C" << i;
        EXPECT_EQ(g.swR[i], w.swR[i]) << label << " stage " << k << " R" << i;
        if (w.hasR[i]) {
          EXPECT_EQ(g.R[i], w.R[i]) << label << " stage " << k << " R" << i;
        }
        if (w.hasC[i]) {
          EXPECT_EQ(g.C[i], w.C[i]) << label << " stage " << k << " C" << i;
        }
      }
    }
  }
};

TEST_F(SwitchedSpreadSearch, KeepsTheSmallestSpreadOfTheTransformations) {
  // Each transformation's circuit with the search off, and its spread.
  std::vector<std::unique_ptr<Actcir>> alone;
  std::vector<long double> spread;
  for (int item = 0; item < 6; ++item) {
    Design(codeOfItem[item]);
    ASSERT_TRUE(discreteFunction.valid) << item;
    alone.push_back(std::make_unique<Actcir>());
    ASSERT_TRUE(Build(*alone.back(), 10, Options()).built()) << item;
    spread.push_back(OverallSpread(*alone.back()));
  }
  // The transformations differ by orders of magnitude: the search has something to choose.
  EXPECT_GT(*std::max_element(spread.begin(), spread.end()), 100.0L * *std::min_element(spread.begin(), spread.end()));

  // Which code each item selects: the list itself, then orders that repeat a transformation
  // so that two items tie (the same circuit), with the smallest first, later, or left out.
  struct Row {
    const char* label;
    std::vector<int> codes;
    bool listSelector;  // select through the design values, as the list does
  };
  const Row rows[] = {
      {"the list", {0, 1, 2, 3, 5, 6}, true},
      {"the smallest twice, first at item 0", {6, 0, 1, 6, 2, 3}, false},
      {"the smallest twice, first at item 2", {0, 1, 6, 2, 6, 3}, false},
      {"without the smallest, matched Z twice", {0, 1, 2, 3, 5, 1}, false},
  };
  for (const Row& row : rows) {
    // The expected item: the first of the smallest spread, from the circuits built alone.
    int want = 0;
    for (int item = 1; item < 6; ++item) {
      const auto of = [&](int i) {
        return spread[static_cast<size_t>(std::find(codeOfItem, codeOfItem + 6, row.codes[static_cast<size_t>(i)]) - codeOfItem)];
      };
      if (of(item) < of(want)) want = item;
    }
    const int wantCode = row.codes[static_cast<size_t>(want)];
    const size_t wantAlone = static_cast<size_t>(std::find(codeOfItem, codeOfItem + 6, wantCode) - codeOfItem);

    Design(codeOfItem[2]);
    ActiveBuildOptions o = Options();
    o.transformationSelected = 2;
    std::vector<int> selected;
    if (!row.listSelector)
      o.selectTransformation = [&](int item) {
        selected.push_back(item);
        digitalTransform = row.codes[static_cast<size_t>(item)];
        InvalidateDigitalResults();
        InvalidateSwitchedCapResults();
        return SelectedTransformation{TransformationInDesignValues(), controls};
      };
    else
      o.selectTransformation = SelectTransformationInDesignValues;
    auto c = std::make_unique<Actcir>();
    c->minSpread = true;
    morvane::ClearErrorBoxReports();
    ASSERT_TRUE(Build(*c, 10, o).built()) << row.label;
    EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << row.label;
    EXPECT_FALSE(c->minSpread) << row.label;
    EXPECT_EQ(digitalTransform, wantCode) << row.label << ": the kept item is selected";
    if (!row.listSelector) {
      ASSERT_EQ(selected.size(), 7u) << row.label;
      EXPECT_EQ(selected.back(), want) << row.label;
    }
    EXPECT_EQ(OverallSpread(*c), spread[wantAlone]) << row.label;
    ExpectSameCircuit(*c, *alone[wantAlone], row.label);
  }
}

}  // namespace active
