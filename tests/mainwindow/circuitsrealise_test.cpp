// The active and switched-capacitor "Circuits" command with the panel as a user finds it or
// sets it: the circuit the window shows, held against the design's own function. A cascade
// peaks at |Gain| (the design's function over its largest magnitude at the points the gain
// scaling samples); a switched-capacitor cascade is the discrete function times the gain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "active/responseat.h"
#include "active/transferpolys.h"
#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitwindows/activewindow.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/activecircuits.h"
#include "mainwindow/scsectionreaders.h"
#include "synthesis/discrete.h"
#include "tests/mainwindow/command_fixture.h"
#include "tests/netlist/active_netlist_fixture.h"

namespace {

// The largest |H(jx)| of the design at the gain scaling's points: s = 0, s = j 1e20 W and
// 1000 points spread logarithmically over its band around the reference frequency W.
long double DesignPeak(long double W, bool lowPass) {
  const long double lo = (lowPass ? 0.025L : 0.05L) * W, hi = (lowPass ? 2.0L : 20.0L) * W;
  long double peak = std::max(Abs(workingFunction.valueAt(complexl(0.0L, 0.0L))),
                              Abs(workingFunction.valueAt(complexl(0.0L, 1e20L * W))));
  for (int k = 0; k < 1000; ++k) {
    const long double x = std::exp(std::log(lo) + k * (std::log(hi) - std::log(lo)) / 1000.0L);
    peak = std::max(peak, Abs(workingFunction.valueAt(complexl(0.0L, x))));
  }
  return peak;
}

// Relative to the design's value where |want| > 1e-5, absolute below.
void ExpectSameValue(const complexl& got, const complexl& want, const std::string& where) {
  const long double d = Abs(got - want), size = Abs(want);
  if (size > 1e-5L)
    EXPECT_LT(double(d / size), 1e-9) << where;
  else
    EXPECT_LT(double(d), 1e-12) << where;
}

const double kPoints[] = {0.1, 0.3, 0.6, 0.9, 1.0, 1.2, 2.0, 5.0};

class CircuitsRealise : public CommandFixture {
 protected:
  void design(const char* filterType, const char* filterClass, const char* order) {
    m->FilType->userClickItem(m->FilType->Items()->IndexOf(filterType));
    m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf(filterClass));
    type(m->Order, order);
  }
  // The window of the selected implementation after a click of `circuits` that must show
  // no box.
  const TCirAct* run(TButton* circuits) {
    morvane::ClearErrorBoxReports();
    circuits->userClick();
    for (const auto& r : morvane::ErrorBoxReports())
      ADD_FAILURE() << r.heading << " / " << r.line1 << " / " << r.line2.value_or("");
    const TCirAct* w = *ActiveWindowHolder(*m, activeImplementation);
    EXPECT_NE(w, nullptr);
    return w;
  }
};

TEST_F(CircuitsRealise, ActiveCascadesPeakAtTheGainWithTheDesignsShape) {
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Active"));
  struct Row {
    const char* item;
    const char* filterType;
    const char* filterClass;
    const char* order;
    bool alternateNotch;
    bool finalGainStage = true;
    const char* gain = "1";
  };
  // The factory panel ("Final Gain Stage", "Absorb 1st Orders" and "Absorb 2nd Orders"
  // checked, "Gain" 1) unless a row says otherwise.
  const Row rows[] = {
      // third-order high pass with a notch: the negative stage's search meets the section's
      // shape only at a gain of its own (1.1 over the section's), the GIC stage's network
      // only at a high-frequency gain of 1; the final gain stage makes up the difference,
      // added when the circuit has none, box or not
      {"Neg SAB", "Elliptic", "High Pass", "3", false},
      {"Neg SAB", "Elliptic", "High Pass", "5", false},
      {"Neg SAB", "Elliptic", "High Pass", "7", false},
      {"Neg SAB", "Elliptic", "High Pass", "5", false, false, "5"},
      {"GIC", "Elliptic", "High Pass", "5", false},
      {"GIC", "Elliptic", "High Pass", "7", false},
      {"GIC", "Elliptic", "High Pass", "5", false, false, "0.3"},
      // notch stages with "Alternate Notch": built with the standard network
      {"Neg SAB", "Elliptic", "Low Pass", "4", true},
      {"Neg SAB", "Elliptic", "High Pass", "6", true},
      {"Neg SAB", "Elliptic", "Low Pass", "5", true},
  };
  for (const Row& row : rows) {
    const std::string label = std::string(row.item) + " " + row.filterType + " " + row.filterClass + " " + row.order +
                              (row.alternateNotch ? " alternate notch" : "") +
                              (row.finalGainStage ? "" : " no final gain stage") + " gain " + row.gain;
    SCOPED_TRACE(label);
    design(row.filterType, row.filterClass, row.order);
    m->ActType->userClickItem(m->ActType->Items()->IndexOf(row.item));
    setChecked(m->BTalt, row.alternateNotch);
    setChecked(m->Afingain, row.finalGainStage);
    type(m->Again, row.gain);
    const TCirAct* w = run(m->DrawActive);
    if (w == nullptr) continue;
    const Actcir& c = w->shownCircuit;
    const std::string caption = ActiveWindowCaption(activeImplementation);
    if (row.alternateNotch)
      EXPECT_EQ(w->Caption(), caption + " - Standard Notch Stages (Alternate Notch Realises No Notch)");
    else
      EXPECT_EQ(w->Caption(), caption);
    const long double W = c.design.referenceFrequency;
    const long double scale = std::stold(row.gain) / DesignPeak(W, std::string(row.filterClass) == "Low Pass");
    for (double x : kPoints) {
      const complexl want = workingFunction.valueAt(complexl(0.0L, x * W)) * scale;
      ExpectSameValue(ActiveResponseAt(c, x * W, false), want, "at " + std::to_string(x));
    }
  }
}

TEST_F(CircuitsRealise, SwitchedCascadesAreTheDiscreteFunctionTimesTheGain) {
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Sw Cap"));
  type(m->Srate, "10");
  m->SwitchType->userClickItem(0);
  struct Row {
    const char* filterType;
    const char* order;
    const char* gain;
    long double k;
  };
  // fifth-order high passes: a first-order stage with the non-inverting switched form
  const Row rows[] = {{"Butterworth", "5", "1", 1.0L}, {"Elliptic", "5", "1", 1.0L}, {"Chebyshev I", "5", "2", 2.0L}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.filterType) + " " + row.order + " gain " + row.gain);
    design(row.filterType, "High Pass", row.order);
    type(m->Sgain, row.gain);
    const TCirAct* w = run(m->DrawSwitchClick);
    if (w == nullptr) continue;
    const Actcir& c = w->shownCircuit;
    ASSERT_TRUE(c.switched);
    bool nonInverting = false;
    for (int k = 1; k <= c.count; ++k) nonInverting |= c.stage[k].type == 3;
    EXPECT_TRUE(nonInverting);
    BuildDiscreteTransferFunction(CurrentDesignControls());
    ASSERT_TRUE(discreteFunction.valid);
    const long double T = c.design.samplePeriod;
    for (double x : kPoints) {
      const complexl z(std::cos(x * T), std::sin(x * T));
      ExpectSameValue(ActiveResponseAt(c, x, false), discreteFunction.valueAt(z) * row.k, "at " + std::to_string(x));
    }
  }
}

TEST_F(CircuitsRealise, SwitchedParallelFormsAreTheDesignsFunctionOnEveryTransform) {
  // The parallel form realises the design's discrete cascade on every transform the
  // switched panel offers, and a circuit built from a wrong derived parallel set is refused,
  // not shown: compared with the set it was built from, it realised it exactly. The impulse-
  // and step-invariant images build their parallel set first and factor the cascade from
  // its sum, which keeps the set's sections to about 2e-7 a decade below a band pass (the
  // circuit realises the set within 2e-13): those two are held within 1e-6 of the cascade
  // here (the command holds them to the set), the others within 1e-12.
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Sw Cap"));
  type(m->Srate, "10");
  m->SwitchType->userClickItem(m->SwitchType->Items()->IndexOf("Parallel"));
  type(m->Sgain, "2");
  const char* transforms[] = {"Bilinear", "Matched Z", "Imp Invar", "Step Invar", "Imp Mod", "Step Mod"};
  for (const char* transform : transforms) {
    const bool invariantSet = std::string(transform).ends_with("Invar");
    for (const char* filterClass : {"Low Pass", "Band Pass"}) {
      SCOPED_TRACE(std::string(transform) + " " + filterClass);
      m->SwDigital->userClickItem(m->SwDigital->Items()->IndexOf(transform));
      design("Chebyshev I", filterClass, "4");
      const TCirAct* w = run(m->DrawSwitchClick);
      if (w == nullptr || !w->Visible()) {
        ADD_FAILURE() << "not shown";
        continue;
      }
      const Actcir& c = w->shownCircuit;
      SwitchedCapSplit split;
      ASSERT_TRUE(PrepareSwitchedCapSections(*m, 2.0L, 11, split));
      const long double T = c.design.samplePeriod, W = c.design.referenceFrequency;
      for (double x : kPoints) {
        const long double at = W * x;
        if (at * T > 0.9L * std::numbers::pi_v<long double>) continue;
        const complexl want = discreteCascade.valueAt(complexl(cosl(at * T), sinl(at * T))) * 2.0L;
        EXPECT_LT(Abs(ActiveResponseAt(c, at, false) - want), (invariantSet ? 1e-6L : 1e-12L) * Abs(want)) << x;
      }
      FinishSwitchedCapSections(split);
    }
  }
  // The bilinear band pass again, its parallel set (derived from the cascade by partial
  // fractions) made wrong after the preparation (the command keeps a discrete function that
  // is still valid, and its sets).
  m->SwDigital->userClickItem(m->SwDigital->Items()->IndexOf("Bilinear"));
  design("Chebyshev I", "Band Pass", "4");
  SwitchedCapSplit split;
  ASSERT_TRUE(PrepareSwitchedCapSections(*m, 2.0L, 11, split));
  ASSERT_GE(discreteParallel.count, 2);
  discreteParallel.section[2].numerator *= 1.05L;
  morvane::ClearErrorBoxReports();
  m->DrawSwitchClick->userClick();
  const auto reports = morvane::ErrorBoxReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "Parallel Switched Capacitor Circuit Misses Its Design");
  const TCirAct* w = *ActiveWindowHolder(*m, activeImplementation);
  EXPECT_TRUE(w == nullptr || !w->Visible());
}

// The values of the impulse- and step-invariant images of Butterworth low passes and of their
// modified forms, from gen_switched_invariant_reference.py (mpmath from the poles): the
// transform, the order, H(z) at z = e^(j x W T) for x in kInvariantPoints.
struct InvariantImage {
  const char* transform;
  int order;
  complexl at[6];
};
const InvariantImage kInvariantImages[] = {
#include "tests/mainwindow/data/switched_invariant_reference.inc"
};
const long double kInvariantPoints[] = {0.1L, 0.5L, 0.9L, 1.0L, 1.2L, 2.0L};

// The parallel form of an invariant or modified image, at either sign of the gain: a single
// section with no constant term has no summer, and its stage (whose output is the circuit's)
// must give the section with the gain's sign itself; an odd order's first-order term and
// its biquads must reach the summer each with its own sign.
TEST_F(CircuitsRealise, SwitchedParallelFormsRealiseInvariantImagesAtEitherSign) {
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Sw Cap"));
  m->SwitchType->userClickItem(m->SwitchType->Items()->IndexOf("Parallel"));
  for (const InvariantImage& row : kInvariantImages)
    for (const char* gain : {"1", "-1"}) {
      SCOPED_TRACE(std::string(row.transform) + " n " + std::to_string(row.order) + " gain " + gain);
      m->SwDigital->userClickItem(m->SwDigital->Items()->IndexOf(row.transform));
      design("Butterworth", "Low Pass", std::to_string(row.order).c_str());
      type(m->Sgain, gain);
      const TCirAct* w = run(m->DrawSwitchClick);
      if (w == nullptr || !w->Visible()) {
        ADD_FAILURE() << "not shown";
        continue;
      }
      const Actcir& c = w->shownCircuit;
      const long double T = c.design.samplePeriod, W = c.design.referenceFrequency;
      ASSERT_NEAR(double(W * T), 0.1, 1e-15);
      EXPECT_EQ(c.noFinalStage, row.order <= 2);
      // The analysis, and the circuit's own set from its node equations, which the deck's
      // transient meets in ngspice (sampled at the end of each positive phase, 60 periods).
      bool complete = false;
      const polyml own = ActiveTransferPolys(c, &complete);
      ASSERT_TRUE(complete);
      for (int i = 0; i < 6; ++i) {
        const complexl want = row.at[i] * std::stold(gain);
        const long double x = kInvariantPoints[i];
        ExpectSameValue(ActiveResponseAt(c, x * W, false), want, "analysis at " + std::to_string(double(x)));
        ExpectSameValue(own.valueAt(complexl(cosl(x * W * T), sinl(x * W * T))), want,
                        "own set at " + std::to_string(double(x)));
      }
      if (row.order <= 3) {
        auto copy = std::make_unique<Actcir>(c);
        copy->design.digits = 15;
        double worst = 0.0;
        EXPECT_TRUE(actnet::StepAgreesWithSpice(*copy, worst, 2e-3, 60,
                                                GraphRanges{double(W / 10.0L), double(W * 10.0L), 0.0, 0.0}));
      }
    }
}

// Designs of the other types and classes whose parallel sets hold what those rows show (a
// single band-pass section with no summer, a first-order term beside biquads) or a term
// whose numerator holds a coefficient 1e-4 of the other (the band stop's term at its pole
// nearest z = 1): shown with no box, and each the design's discrete cascade times the gain
// (the invariant images' cascades, factored from their sums, within 1e-6, the others within
// 1e-9).
TEST_F(CircuitsRealise, SwitchedParallelFormsOfOtherClassesMeetTheirCascades) {
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Sw Cap"));
  m->SwitchType->userClickItem(m->SwitchType->Items()->IndexOf("Parallel"));
  struct Row {
    const char* filterType;
    const char* filterClass;
    const char* order;
    const char* transform;
  };
  const Row rows[] = {
      {"Butterworth", "Band Pass", "1", "Step Invar"}, {"Elliptic", "Band Pass", "1", "Step Mod"},
      {"Chebyshev I", "Low Pass", "2", "Imp Mod"},     {"Bessel", "Low Pass", "3", "Imp Invar"},
      {"Chebyshev II", "Low Pass", "7", "Step Mod"},   {"Elliptic", "Low Pass", "5", "Step Invar"},
      {"Butterworth", "Band Stop", "9", "Bilinear"},
  };
  for (const Row& row : rows)
    for (const char* gain : {"1", "-1"}) {
      SCOPED_TRACE(std::string(row.filterType) + " " + row.filterClass + " " + row.order + " " + row.transform +
                   " gain " + gain);
      m->SwDigital->userClickItem(m->SwDigital->Items()->IndexOf(row.transform));
      design(row.filterType, row.filterClass, row.order);
      type(m->Sgain, gain);
      const TCirAct* w = run(m->DrawSwitchClick);
      if (w == nullptr || !w->Visible()) {
        ADD_FAILURE() << "not shown";
        continue;
      }
      const Actcir& c = w->shownCircuit;
      const long double k = std::stold(gain);
      SwitchedCapSplit split;
      ASSERT_TRUE(PrepareSwitchedCapSections(*m, k, 11, split));
      const bool invariantSet = std::string(row.transform).ends_with("Invar");
      const long double T = c.design.samplePeriod, W = c.design.referenceFrequency;
      for (double x : kPoints) {
        const long double at = W * x;
        if (at * T > 0.9L * std::numbers::pi_v<long double>) continue;
        const complexl want = discreteCascade.valueAt(complexl(cosl(at * T), sinl(at * T))) * k;
        const long double size = std::max(Abs(want), 1e-5L);
        EXPECT_LT(Abs(ActiveResponseAt(c, at, false) - want), (invariantSet ? 1e-6L : 1e-9L) * size) << x;
      }
      FinishSwitchedCapSections(split);
    }
}

// The failure box's third line follows the kind of refusal: a section shape the GIC stage
// cannot take (3), a third-order section it cannot take after a first-order section was
// absorbed into it (6).
TEST_F(CircuitsRealise, GicRefusalsNameTheirCause) {
  m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Active"));
  setChecked(m->Anosecond, false);
  setChecked(m->Anofirst, true);
  StageOutcome shape = StageOutcome::Failure(1, "shape");
  shape.result = StageResult::GicShapeRefused;
  StageOutcome thirdOrder = StageOutcome::Failure(1, "third order");
  thirdOrder.result = StageResult::GicThirdOrderRefused;
  EXPECT_EQ(ActiveBuildResultCode(shape), 3);
  EXPECT_EQ(ActiveBuildResultCode(thirdOrder), 6);
  EXPECT_EQ(ActiveFailureHint(*m, 5, ActiveBuildResultCode(thirdOrder)), "Deselect \"Absorb 1st Orders\" and Try Again");
  filterType = 7;
  EXPECT_EQ(ActiveFailureHint(*m, 5, ActiveBuildResultCode(shape)), "GIC Filters May Not Realize Nonideal Notches");
  EXPECT_EQ(ActiveFailureHint(*m, 5, ActiveBuildResultCode(thirdOrder)), "Deselect \"Absorb 1st Orders\" and Try Again");
  EXPECT_EQ(ActiveBuildResultCode(StageOutcome::Failure(1, "other")), 0);
  EXPECT_EQ(ActiveBuildResultCode(StageOutcome{}), 1);
}

}  // namespace
