// Every active and switched-capacitor circuit the Circuits command shows realises its design,
// or the command refuses it with a box: a sweep over every implementation of the two panels,
// the five classical types, the four classes, orders 2 to 8 and one high order, each with
// the factory panel and with two of the panel states that change the build; and the two
// switched forms over every item of "Digital Transformation" at a gain of 1 and -1.
//
// Each shown circuit is held, independently of the build, against the design's own section
// set: the circuit's ideal response at about ten frequencies from a decade below the pass
// band into the stop band must be the design's function at the level each implementation
// gives it (column `level` of the table), within 1e-9 relative (1e-12 of the gain absolute
// where the design is below 1e-5 of it); with modelled op-amps the response must tend to the
// ideal one as the gain-bandwidth grows; every element present must be finite and positive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "active/actcir.h"
#include "mainwindow/activecircuits.h"
#include "active/responseat.h"
#include "active/transferpolys.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/notice.h"
#include "circuitwindows/activewindow.h"
#include "graphs/tfwindow.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/scsectionreaders.h"
#include "netlist/active.h"
#include "poly/polyml.h"
#include "synthesis/recompute.h"
#include "tests/mainwindow/command_fixture.h"
#include "tests/netlist/active_netlist_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"

namespace activerealisation {

// The level the design takes in each implementation. Peak: a cascade of two stages or more
// is scaled so that its output peaks at |Gain| over the gain scaling's own sweep (M, the
// design's peak there): Gain H / M. Direct: the parallel forms, the Leap Frog ladders and a
// cascade of one stage carry Gain H.
struct Implementation {
  const char* name;
  const char* item;  // the item of "Active Implementation", or of "Switched Capacitor Implementation"
  int code;
  bool switched;
  const char* level;
};

const Implementation kImplementations[] = {
    {"Thomas 1", "Thomas 1", 0, false, "peak"},
    {"Thomas 2", "Thomas 2", 1, false, "peak"},
    {"Akerberg", "Akerberg", 6, false, "peak"},
    {"Pos SAB", "Pos SAB", 2, false, "peak"},
    {"Neg SAB", "Neg SAB", 3, false, "peak"},
    {"Leap Frog", "Leap Frog", 7, false, "direct for the ladders (low pass above order 2, band pass), else peak"},
    {"Parallel", "Parallel", 4, false, "direct"},
    {"GIC", "GIC", 5, false, "peak"},
    {"Sw Cascade", "Cascade", 10, true, "peak, in z"},
    {"Sw Parallel", "Parallel", 11, true, "direct, in z"},
};

const char* const kTypes[] = {"Butterworth", "Chebyshev I", "Chebyshev II", "Elliptic", "Bessel"};
const char* const kClasses[] = {"Low Pass", "High Pass", "Band Pass", "Band Stop"};

// The panel states that change the build; every design runs with the factory panel and with
// two of the others, in turn.
enum class Panel {
  Factory, FinalGainOff, AbsorbFirstOnly, AbsorbNone, Gain5, GainMinus1, GainMinus2, AlternateNotch, RealOpAmps,
  RealOpAmpsRout
};
const Panel kVariedPanels[] = {Panel::FinalGainOff, Panel::AbsorbFirstOnly, Panel::AbsorbNone, Panel::Gain5,
                               Panel::GainMinus1,   Panel::GainMinus2,      Panel::AlternateNotch, Panel::RealOpAmps};
const char* PanelName(Panel p) {
  switch (p) {
    case Panel::Factory: return "factory";
    case Panel::FinalGainOff: return "final gain off";
    case Panel::AbsorbFirstOnly: return "absorb 1st only";
    case Panel::AbsorbNone: return "absorb none";
    case Panel::Gain5: return "gain 5";
    case Panel::GainMinus1: return "gain -1";
    case Panel::GainMinus2: return "gain -2";
    case Panel::AlternateNotch: return "alternate notch";
    case Panel::RealOpAmps: return "real op-amps";
    case Panel::RealOpAmpsRout: return "real op-amps, R Out 100";
  }
  return "";
}
long double PanelGain(Panel p) {
  switch (p) {
    case Panel::Gain5: return 5.0L;
    case Panel::GainMinus1: return -1.0L;
    case Panel::GainMinus2: return -2.0L;
    default: return 1.0L;
  }
}

struct Design {
  const Implementation* impl;
  const char* type;
  const char* cls;
  int order;
  Panel panel;
  const char* transform = nullptr;  // the item of "Digital Transformation" (a switched design), else "Bilinear"
  std::string label() const {
    return std::string(impl->name) + " / " + type + " / " + cls + " / n " + std::to_string(order) + " / " +
           PanelName(panel) + (transform != nullptr ? std::string(" / ") + transform : std::string());
  }
};

// Designs the build does not realise yet, which the command's comparison refuses with a box
// saying what misses. Any other refusal by the comparison fails.
bool Is(const Design& d, const char* impl) { return std::string(d.impl->name) == impl; }
bool Zeros(const Design& d) { return std::string(d.type) == "Chebyshev II" || std::string(d.type) == "Elliptic"; }
bool Class(const Design& d, const char* cls) { return std::string(d.cls) == cls; }
bool Type(const Design& d, const char* type) { return std::string(d.type) == type; }

bool Transform(const Design& d, const char* t) { return d.transform != nullptr && std::string(d.transform) == t; }
bool KnownMiss(const Design& d) {
  const bool invariant = Transform(d, "Imp Invar") || Transform(d, "Step Invar");
  // The cascade factored from an invariant image's sum keeps too few digits for these
  // (the comparison holds the circuit to the parallel set itself, and refuses it).
  if (Is(d, "Sw Cascade"))
    return invariant && Type(d, "Chebyshev I") &&
           Class(d, "Band Stop") && d.order >= 9;
  return false;
}

bool ExpectedRefusal(const Design& d) { return KnownMiss(d); }

long double Magnitude(complexl z) { return Abs(z); }

// The design's value at w: s = j w, or z = e^(j w T) for a switched circuit.
complexl DesignAt(const polyml& design, const Actcir& c, long double w) {
  if (!c.switched) return design.valueAt(complexl(0.0L, w));
  const long double T = static_cast<long double>(c.design.samplePeriod);
  return design.valueAt(complexl(cosl(w * T), sinl(w * T)));
}

// The gain scaling's points: s = 0 and far above (z = -1 and 1), and 1000 over the band.
long double Peak(const polyml& design, const Actcir& c) {
  const param& d = c.design;
  const long double W = static_cast<long double>(d.referenceFrequency);
  long double lo = 0.05L * W, hi = 20.0L * W;
  if (d.lowPass) lo = 0.025L * W, hi = 2.0L * W;
  else if (d.bandPass) lo = 0.5L * static_cast<long double>(d.lowerEdge), hi = 2.0L * static_cast<long double>(d.upperEdge);
  long double M = 0.0L;
  auto keep = [&M](complexl v) { M = std::fmax(M, Magnitude(v)); };
  if (c.switched) {
    keep(design.valueAt(complexl(-1.0L, 0.0L)));
    keep(design.valueAt(complexl(1.0L, 0.0L)));
  } else {
    keep(design.valueAt(complexl(0.0L, 0.0L)));
    keep(design.valueAt(complexl(0.0L, 1e20L * W)));
  }
  for (int k = 0; k < 1000; ++k) keep(DesignAt(design, c, expl(logl(lo) + k * (logl(hi) - logl(lo)) / 1000)));
  return M;
}

std::vector<long double> Frequencies(const Actcir& c) {
  const param& d = c.design;
  const long double W = static_cast<long double>(d.referenceFrequency);
  std::vector<long double> w;
  if (d.lowPass)
    for (long double x : {0.1L, 0.5L, 0.9L, 1.0L, 1.2L, 2.0L, 4.0L, 8.0L}) w.push_back(W * x);
  else if (d.highPass)
    for (long double x : {0.1L, 0.5L, 0.9L, 1.0L, 1.2L, 2.0L, 4.0L, 8.0L}) w.push_back(W / x);
  else {
    for (long double x : {0.1L, 0.7L, 0.93L, 1.0L, 1.07L, 1.4L, 10.0L}) w.push_back(W * x);
    w.push_back(static_cast<long double>(d.lowerEdge));
    w.push_back(static_cast<long double>(d.upperEdge));
  }
  if (c.switched) {
    const long double nyquist = 3.14159265358979L / static_cast<long double>(c.design.samplePeriod);
    std::vector<long double> kept;
    for (long double x : w)
      if (x < 0.8L * nyquist) kept.push_back(x);
    w = kept;
  }
  return w;
}

bool PeakScaled(const Actcir& c) {
  if (c.topology == 4 || c.topology == 11 || c.ladderLowPass || c.ladderBandPass) return false;
  // a final gain stage holds a constant section
  const polyml stages = ActiveTransferPolys(c);
  int sections = 0;
  for (int k = 1; k <= stages.count; ++k)
    sections += stages.section[k].numerator.degree > 0 || stages.section[k].denominator.degree > 0;
  return sections >= 2;
}

// `eitherSign`: without "Final Gain Stage" a circuit whose stages invert an odd number of
// times has no stage to turn its output back, and may give -H.
// The relative tolerance: 1e-9, but for a Leap Frog ladder, whose prototype values the
// record keeps in double, and for the positive-SAB band stops, whose searched stages keep
// the values of a Newton step below 1e-6 (the third-order Bessel's two searched stages
// are 8.6e-8 off): 1e-6.
// The parallel forms of the raised cosine keep fewer digits in their stop band (1.03e-9 off
// at order 15, 2e-7 switched at order 17): they are held to the command's own 1e-6.
long double Tolerance(const Actcir& c) {
  if (c.ladderLowPass || c.ladderBandPass) return 1e-6L;
  if ((c.topology == 4 || c.topology == 11) && c.design.filterType == static_cast<int>(FilterType::RaisedCosine))
    return 1e-6L;
  if (c.topology == 2 && c.design.bandStop) return 1e-6L;
  return 1e-9L;
}

// A positive-SAB stage may leave out an element whose value makes it negligible (R8 above
// 1000 Rc, C8 below 1e-4 C2), its value kept in the record: the circuit with those put back
// is held against the design as every circuit is, and the one shown must be within the
// command's own tolerance of it (1e-6: an element that matters more is put back).
bool PutBackLeftOut(Actcir& c) {
  bool any = false;
  for (actstage& s : c.stage)
    for (int i = 0; i < actstage::slots; ++i) {
      if (s.leftOutR[i]) s.hasR[i] = any = true;
      if (s.leftOutC[i]) s.hasC[i] = any = true;
    }
  return any;
}

std::string Miss(const Actcir& shown, const polyml& design, long double gain, bool eitherSign) {
  Actcir ideal = shown;
  ideal.realOpAmps = false;
  auto restored = std::make_unique<Actcir>(ideal);
  const bool leftOut = PutBackLeftOut(*restored);
  const long double M = Peak(design, ideal);
  long double level = PeakScaled(ideal) ? gain / M : gain;
  char text[200];
  if (eitherSign) {
    const long double w = Frequencies(ideal).front();
    const complexl ratio = ActiveResponseAt(ideal, w, false) / DesignAt(design, ideal, w);
    if (ratio.re * level < 0.0L) level = -level;
  }
  for (long double w : Frequencies(ideal)) {
    const complexl want = DesignAt(design, ideal, w) * complexl(level, 0.0L);
    const complexl got = ActiveResponseAt(*restored, w, false);
    const long double err = Magnitude(got - want);
    const bool small = Magnitude(want) < 1e-5L * AbsL(gain);
    bool ok = small ? err <= 1e-3L * Tolerance(ideal) * AbsL(gain) : err <= Tolerance(ideal) * Magnitude(want);
    if (leftOut)
      ok = ok && Magnitude(ActiveResponseAt(ideal, w, false) - want) <= 1e-6L * std::fmax(Magnitude(want), 1e-5L * AbsL(gain));
    if (!ok || !std::isfinite(err)) {
      const complexl r = got / want;
      const complexl shownRatio = ActiveResponseAt(ideal, w, false) / want;
      std::snprintf(text, sizeof text, "at w %.4g: |circuit| %.9Lg, |design| %.9Lg, ratio %.6Lg%+.3Lgj%s", double(w),
                    Magnitude(got), Magnitude(want), r.re, r.im, leftOut ? " (negligible elements put back)" : "");
      if (leftOut && Abs(shownRatio - complexl(1.0L, 0.0L)) > 1e-9L) {
        char more[80];
        std::snprintf(more, sizeof more, "; as shown, ratio %.6Lg%+.3Lgj", shownRatio.re, shownRatio.im);
        return text + std::string(more);
      }
      return text;
    }
  }
  // Every element the circuit holds finite and positive (a resistor of 0 is a short).
  const int last = shown.count + (shown.noFinalStage ? 0 : 1);
  for (int k = 0; k <= last; ++k)
    for (int i = 0; i < actstage::slots; ++i) {
      const actstage& s = shown.stage[k];
      if ((s.hasR[i] && !(std::isfinite(s.R[i]) && s.R[i] >= 0.0L)) ||
          (s.hasC[i] && !(std::isfinite(s.C[i]) && s.C[i] > 0.0L))) {
        std::snprintf(text, sizeof text, "stage %d element %d: R %.4Lg C %.4Lg", k, i, s.R[i], s.C[i]);
        return text;
      }
    }
  // Modelled op-amps tend to ideal ones as their gain-bandwidth grows.
  if (!shown.switched) {
    auto modelled = [&](long double gbw) {
      Actcir m = ideal;
      m.realOpAmps = true;
      for (actstage& s : m.stage) s.gbw = gbw, s.bw = 10.0L, s.rout = s.rin = s.cin = 0.0L;
      long double worst = 0.0L;
      for (long double w : Frequencies(ideal)) {
        const complexl a = ActiveResponseAt(ideal, w, false);
        worst = std::fmax(worst, Magnitude(ActiveResponseAt(m, w, false) - a) / std::fmax(Magnitude(a), 1e-5L * AbsL(gain)));
      }
      return worst;
    };
    // A stage of very high Q is far from ideal at 1 MHz (the miss saturates near 1), so a
    // slower fall there is followed a thousandfold further.
    const long double low = modelled(1e6L), high = modelled(1e9L);
    if (!(high <= low / 100.0L || high < 1e-12L || modelled(1e12L) <= high / 100.0L)) {
      std::snprintf(text, sizeof text, "modelled op-amps: miss %.3Lg at 1 MHz, %.3Lg at 1 GHz", low, high);
      return text;
    }
  }
  return {};
}

class ActiveRealisation : public CommandFixture {
 protected:
  // The panels as the factory leaves them, then the state of this run.
  void setPanel(const Implementation& impl, Panel p, const char* transform) {
    const long double gain = PanelGain(p);
    const std::string gainText = gain == 5.0L ? "5" : gain == -1.0L ? "-1" : gain == -2.0L ? "-2" : "1";
    if (!impl.switched) {
      setChecked(m->Afingain, p != Panel::FinalGainOff);
      setChecked(m->Anosecond, !(p == Panel::AbsorbFirstOnly || p == Panel::AbsorbNone));
      setChecked(m->Anofirst, p != Panel::AbsorbNone);
      setChecked(m->BTalt, p == Panel::AlternateNotch);
      const bool real = p == Panel::RealOpAmps || p == Panel::RealOpAmpsRout;
      setChecked(m->Oideal, !real);
      if (m->Ogain->Text() != (real ? "1MEG" : "Inf")) type(m->Ogain, real ? "1MEG" : "Inf");
      const char* rout = p == Panel::RealOpAmpsRout ? "100" : "0";
      if (m->Orout->Text() != rout) type(m->Orout, rout);
      if (m->Again->Text() != gainText) type(m->Again, gainText);
    } else {
      clickItem(m->SwDigital, transform);
      setChecked(m->Sfingain, p != Panel::FinalGainOff);
      setChecked(m->Snofirst, p == Panel::AbsorbFirstOnly);
      if (m->Sgain->Text() != gainText) type(m->Sgain, gainText);
    }
  }
  // False when the panel does not offer the implementation for the design's class.
  bool setDesign(const Design& d) {
    const Implementation& impl = *d.impl;
    clickItem(m->FilImp, impl.switched ? "Sw Cap" : "Active");
    clickItem(m->FilType, d.type);
    clickItem(m->HiLoPass, d.cls);
    if (m->Order->Text() != std::to_string(d.order)) type(m->Order, std::to_string(d.order));
    TRadioGroup* group = impl.switched ? m->SwitchType : m->ActType;
    if (group->Items()->IndexOf(impl.item) < 0) return false;
    clickItem(group, impl.item);
    setPanel(impl, d.panel, d.transform != nullptr ? d.transform : "Bilinear");
    return true;
  }
  // The design's cascade as the command's build starts from it. The parallel forms are
  // held against the cascade too, not against the partial fractions they were built from:
  // a wrong parallel form is a wrong circuit (the switched Chebyshev II band stop of order
  // 12 was shown 660 times too loud a decade below its band, its circuit realising its
  // partial fractions exactly).
  std::unique_ptr<polyml> designSet(const Implementation& impl, long double gain) {
    if (!impl.switched) {
      RecomputeTransferFunction();
      return std::make_unique<polyml>(workingCascade);
    }
    SwitchedCapSplit split;
    if (!PrepareSwitchedCapSections(*m, gain, impl.code, split)) return nullptr;
    // The impulse- and step-invariant images are their parallel set; the cascade is
    // factored from its sum.
    const bool invariant = digitalTransform == 2 || digitalTransform == 3;
    auto set = std::make_unique<polyml>(invariant && discreteParallel.count > 0 ? discreteParallel : discreteCascade);
    FinishSwitchedCapSections(split);
    return set;
  }
  TCirAct* window(int code) { return *ActiveWindowHolder(*m, code); }
  std::string sweep(const std::vector<Design>& grid, const std::string& heading);

  struct Outcome {
    bool offered = true;
    bool built = false;
    bool refusedByComparison = false;
    std::string miss;  // a shown circuit that misses its design, or a refusal without a box
    std::string box;
  };
  Outcome run(const Design& d) {
    if (!setDesign(d)) {
      Outcome o;
      o.offered = false;
      return o;
    }
    return press(d);
  }
  // The Circuits button pressed on the design and panel set, and what it shows.
  Outcome press(const Design& d) {
    Outcome o;
    // The last design's window put away, as a user closes it: a refused run shows none.
    if (TCirAct* before = window(d.impl->code)) before->Hide();
    morvane::ClearErrorBoxReports();
    if (d.impl->switched) m->DrawSwitchClick->userClick();
    else m->DrawActive->userClick();
    TCirAct* w = window(d.impl->code);
    const auto reports = morvane::ErrorBoxReports();
    for (const auto& r : reports) o.box += r.heading + " / " + r.line1 + (r.line2 ? " / " + *r.line2 : "") + "; ";
    if (w == nullptr || !w->Visible()) {
      if (reports.empty()) o.miss = "refused without a box";
      for (const auto& r : reports) {
        o.refusedByComparison |= r.line1.find("Misses Its Design") != std::string::npos;
        // A level miss that prints as "1 Times" tells the user nothing true.
        if (r.line2 && r.line2->find("Its Level Is 1 Times") != std::string::npos) o.miss = "the box says " + *r.line2;
      }
      return o;
    }
    o.built = true;
    if (!reports.empty()) {
      o.miss = "shown after a box: " + o.box;
      return o;
    }
    const long double gain = PanelGain(d.panel);
    auto design = designSet(*d.impl, gain);
    if (!design) {
      o.miss = "no design to compare with";
      return o;
    }
    o.miss = Miss(w->shownCircuit, *design, gain, d.panel == Panel::FinalGainOff);
    const bool real = d.panel == Panel::RealOpAmps || d.panel == Panel::RealOpAmpsRout;
    if (real && !d.impl->switched && !w->shownCircuit.realOpAmps)
      o.miss += " (the shown circuit lost its real op-amps)";
    // The next design starts from no window, as a user's first run does.
    return o;
  }
};

// The designs of one implementation with the factory panel and two of the other states,
// turned with the implementation, the type, the class and the order so that every order
// meets every state.
std::vector<Design> Grid(const Implementation& impl) {
  std::vector<Design> grid;
  constexpr int states = static_cast<int>(std::size(kVariedPanels));
  const int implIndex = static_cast<int>(&impl - kImplementations);
  for (int t = 0; t < static_cast<int>(std::size(kTypes)); ++t)
    for (int c = 0; c < static_cast<int>(std::size(kClasses)); ++c) {
      const bool band = c >= 2;
      const int orders[] = {2, 3, 4, 5, 6, 7, 8, band ? 12 : 20};
      for (int o = 0; o < static_cast<int>(std::size(orders)); ++o) {
        const int turn = implIndex + 3 * t + 5 * c + o;
        grid.push_back({&impl, kTypes[t], kClasses[c], orders[o], Panel::Factory});
        grid.push_back({&impl, kTypes[t], kClasses[c], orders[o], kVariedPanels[turn % states]});
        grid.push_back({&impl, kTypes[t], kClasses[c], orders[o], kVariedPanels[(turn + states / 2) % states]});
      }
    }
  return grid;
}

// The grid run through the command: every shown circuit meets its design, and the
// comparison refuses none but the known misses. Empty when so; else the summary of the
// grid and the faults. `heading` names the grid in the summary.
std::string ActiveRealisation::sweep(const std::vector<Design>& grid, const std::string& heading) {
  int failed = 0, refused = 0, built = 0, refusedNegative = 0, refusedByComparison = 0;
  std::vector<std::string> details;
  for (const Design& d : grid) {
    const Outcome o = run(d);
    if (!o.offered) continue;
    if (std::getenv("MORVANE_SWEEP_TRACE")) std::printf("%s: %s %s\n", d.label().c_str(), o.box.c_str(), o.miss.c_str());
    const bool expected = ExpectedRefusal(d);
    std::string fault;
    if (!o.miss.empty()) fault = o.miss;
    else if (o.refusedByComparison && !expected) fault = "refused by the comparison: " + o.box;
    if (o.built) ++built;
    else ++refused;
    if (!o.built && PanelGain(d.panel) < 0.0L) ++refusedNegative;
    if (o.refusedByComparison) ++refusedByComparison;
    if (!fault.empty()) {
      ++failed;
      details.push_back(d.label() + ": " + fault);
    }
  }
  const std::string summary = heading + " built " + std::to_string(built) + ", refused " + std::to_string(refused) +
                              " (" + std::to_string(refusedByComparison) + " by the comparison, " +
                              std::to_string(refusedNegative) + " of a negative gain), failed " +
                              std::to_string(failed) + "\n";
  if (std::getenv("MORVANE_SWEEP_SUMMARY")) std::printf("%s", summary.c_str());
  if (details.empty()) return {};
  std::string shown;
  for (size_t i = 0; i < details.size() && i < 400; ++i) shown += details[i] + "\n";
  return summary + shown;
}

// A name of letters and digits for a test case, from an item of the panels.
std::string CaseName(const char* item) {
  std::string name;
  for (const char* p = item; *p != '\0'; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

// One case per implementation, so that the runs that take shares of the cases spread the
// sweep over all of them.
void PrintTo(const Implementation* impl, std::ostream* os) { *os << impl->name; }

class ActiveRealisationSweep : public ActiveRealisation, public ::testing::WithParamInterface<const Implementation*> {};

TEST_P(ActiveRealisationSweep, EveryShownCircuitMeetsItsDesignOrIsRefusedWithABox) {
  EXPECT_EQ(sweep(Grid(*GetParam()), GetParam()->name), "");
}

std::vector<const Implementation*> AllImplementations() {
  std::vector<const Implementation*> all;
  for (const Implementation& impl : kImplementations) all.push_back(&impl);
  return all;
}

INSTANTIATE_TEST_SUITE_P(, ActiveRealisationSweep, ::testing::ValuesIn(AllImplementations()),
                         [](const ::testing::TestParamInfo<const Implementation*>& row) {
                           return CaseName(row.param->name);
                         });

// The Leap Frog at every order of the panel, 2 to 20, in each class, with the factory panel
// first and then one other state. Its ladders simulate an all-pole prototype: for a low pass
// or a band pass of the all-pole types the position reads "Leap Frog", and every order is
// built as the ladder (a band pass of order n has n ladder stages; the 20th-order band pass
// of the benchmark is n 10 here) and held against its design as the sweep holds every
// circuit. For a type with zeros, a high pass or a band stop the position reads
// "--------------": a user's click on it, then on Circuits, meets the box "Select an Active
// Implementation." and no window. One case per class; the raised cosine, a low pass only,
// with the low passes.
//
// The raised cosine's ladder realises its all-pole part, which peaks 0.2 % above its DC
// value (the ladder is built for the lower source that allows), and the all-pass sections
// of its delay equaliser follow as stages of their own (at the second order, after a single
// biquad with no ladder). Above order 16 the ladder misses the all-pole part (1e-4 at order
// 17, wholly at 20): the command refuses those with the box that says the circuit misses
// its design, and must show none of them. At orders 11 to 15 the stages once dropped the
// middle term of the equaliser's all-pass sections of Q above 100 (below 1 % of the root of
// their constant), which became notches, and the command refused them alike: they are built.
const char* const kLeapFrogTypes[] = {"Gaussian", "Bessel", "Butterworth", "Chebyshev I", "Chebyshev II", "Elliptic",
                                      "Raised Cos"};
constexpr int kLeapFrogPosition = 5;  // of "Active Implementation"

bool KnownRaisedCosineMiss(const Design& d) { return Type(d, "Raised Cos") && d.order >= 17; }

class LeapFrogOrdersSweep : public ActiveRealisation, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeapFrogOrdersSweep, LaddersMeetTheirDesignsAndEveryOtherDesignMeetsTheBox) {
  const Implementation& leapFrog = kImplementations[5];
  ASSERT_STREQ(leapFrog.item, "Leap Frog");
  constexpr int states = static_cast<int>(std::size(kVariedPanels));
  std::string faults;
  for (int t = 0; t < static_cast<int>(std::size(kLeapFrogTypes)); ++t)
    for (int order = 2; order <= 20; ++order)
      for (const Panel p : {Panel::Factory, kVariedPanels[(order + 3 * t) % states]}) {
        const Design d{&leapFrog, kLeapFrogTypes[t], GetParam(), order, p};
        if (Type(d, "Raised Cos") && !Class(d, "Low Pass")) continue;
        const bool ladder = !Zeros(d) && (Class(d, "Low Pass") || Class(d, "Band Pass"));
        Outcome o;
        if (setDesign(d)) {
          o = press(d);
        } else {
          if (m->ActType->ItemIndex() != kLeapFrogPosition) m->ActType->userClickItem(kLeapFrogPosition);
          setPanel(leapFrog, p, "Bilinear");
          o = press(d);
          o.offered = false;
        }
        std::string fault;
        if (o.offered != ladder) {
          fault = o.offered ? "offered" : "not offered";
        } else if (!ladder) {
          if (o.built || o.box != "Error! / Select an Active Implementation.; ")
            fault = std::string(o.built ? "shown" : "refused") + " with the box \"" + o.box + "\"";
        } else if (!o.built) {
          if (!(KnownRaisedCosineMiss(d) && o.refusedByComparison && o.miss.empty()))
            fault = "refused: " + o.box + o.miss;
        } else if (!o.miss.empty()) {
          fault = o.miss;
        } else {
          const Actcir& c = window(leapFrog.code)->shownCircuit;
          const bool bandPass = Class(d, "Band Pass");
          const int stages = bandPass ? order : (order + 1) / 2;
          if (bandPass || order > 2) {
            if (!(bandPass ? c.ladderBandPass : c.ladderLowPass) || c.count - c.ladderExtra != stages)
              fault = "not the ladder: " + std::to_string(c.count - c.ladderExtra) + " ladder stages";
          }
        }
        if (!fault.empty()) faults += d.label() + ": " + fault + "\n";
      }
  EXPECT_EQ(faults, "");
}

INSTANTIATE_TEST_SUITE_P(, LeapFrogOrdersSweep, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<const char*>& row) { return CaseName(row.param); });

// The raised cosine, a low pass only, through every implementation the panels offer for it,
// at every order 2 to 20, with the factory panel first and then one other state: every
// circuit shown meets its design as the sweep holds every circuit, a refusal carries a box,
// and the comparison refuses only the orders below, which the builds do not realise yet.
// The positive and negative SAB refuse most orders at their stage values ("Stage n Cannot
// Be Realised"): an SAB stage does not take the all-pass sections of the delay equaliser.
struct RaisedCosineRefusals {
  const char* impl;
  std::vector<int> orders;  // refused by the comparison, with the factory panel or the other state
};
const RaisedCosineRefusals kRaisedCosineRefusals[] = {
    // The positive SAB at 3, the negative at 3 and 5 and the GIC at 5 with a gain of -1: each
    // stage realises its section, the output has the opposite sign (the first-order stage
    // last leaves no final stage to turn it).
    {"Pos SAB", {3}},
    {"Neg SAB", {3, 5}},
    // above 16 the ladder misses the all-pole part (1e-4 at 17, wholly at 20)
    {"Leap Frog", {17, 18, 19, 20}},
    {"GIC", {5}},
    // 11 misses by 6e-5, 13 by less than a millionth
    {"Sw Parallel", {11, 13}},
};

bool KnownRaisedCosineRefusal(const Design& d) {
  for (const RaisedCosineRefusals& row : kRaisedCosineRefusals)
    if (Is(d, row.impl)) return std::find(row.orders.begin(), row.orders.end(), d.order) != row.orders.end();
  return false;
}

class RaisedCosineSweep : public ActiveRealisation, public ::testing::WithParamInterface<const Implementation*> {};

TEST_P(RaisedCosineSweep, EveryShownCircuitMeetsItsDesignOrIsRefusedWithABox) {
  const Implementation& impl = *GetParam();
  constexpr int states = static_cast<int>(std::size(kVariedPanels));
  const int implIndex = static_cast<int>(&impl - kImplementations);
  std::string faults;
  for (int order = 2; order <= 20; ++order)
    for (const Panel p : {Panel::Factory, kVariedPanels[(order + implIndex) % states]}) {
      const Design d{&impl, "Raised Cos", "Low Pass", order, p};
      const Outcome o = run(d);
      if (!o.offered) continue;
      if (std::getenv("MORVANE_SWEEP_TRACE")) std::printf("%s: %s %s\n", d.label().c_str(), o.box.c_str(), o.miss.c_str());
      std::string fault;
      if (!o.miss.empty()) fault = o.miss;
      else if (o.refusedByComparison && !KnownRaisedCosineRefusal(d)) fault = "refused by the comparison: " + o.box;
      if (!fault.empty()) faults += d.label() + ": " + fault + "\n";
    }
  EXPECT_EQ(faults, "");
}

INSTANTIATE_TEST_SUITE_P(, RaisedCosineSweep, ::testing::ValuesIn(AllImplementations()),
                         [](const ::testing::TestParamInfo<const Implementation*>& row) {
                           return CaseName(row.param->name);
                         });

// The switched forms on every item of "Digital Transformation", each at a gain of 1 and -1
// (the invariant and modified images carry their own overall constant, whose sign the
// build must keep with the gain's), over the orders where the images differ: one section,
// one biquad, an odd and an even cascade, and the highest orders, where the invariant
// sets are summed and factored again. One case per switched implementation and item.
const char* const kTransforms[] = {"Bilinear", "Matched Z", "Imp Invar", "Step Invar", "Imp Mod", "Step Mod"};

struct SwitchedTransform {
  const Implementation* impl;
  const char* transform;
};

std::vector<Design> TransformGrid(const SwitchedTransform& row) {
  std::vector<Design> grid;
  for (const char* t : kTypes)
    for (const char* cls : kClasses)
      for (int order : {1, 2, 5, 6, 9, 10})
        for (Panel p : {Panel::Factory, Panel::GainMinus1}) grid.push_back({row.impl, t, cls, order, p, row.transform});
  return grid;
}

std::vector<SwitchedTransform> SwitchedTransforms() {
  std::vector<SwitchedTransform> rows;
  for (const Implementation& impl : kImplementations)
    if (impl.switched)
      for (const char* transform : kTransforms) rows.push_back({&impl, transform});
  return rows;
}

void PrintTo(const SwitchedTransform& row, std::ostream* os) { *os << row.impl->name << " / " << row.transform; }

class SwitchedRealisationSweep : public ActiveRealisation, public ::testing::WithParamInterface<SwitchedTransform> {};

TEST_P(SwitchedRealisationSweep, SwitchedFormsMeetTheirDesignsOnEveryTransform) {
  EXPECT_EQ(sweep(TransformGrid(GetParam()), std::string(GetParam().impl->name) + " / " + GetParam().transform), "");
}

INSTANTIATE_TEST_SUITE_P(, SwitchedRealisationSweep, ::testing::ValuesIn(SwitchedTransforms()),
                         [](const ::testing::TestParamInfo<SwitchedTransform>& row) {
                           return CaseName(row.param.impl->name) + "_" + CaseName(row.param.transform);
                         });

// Whole builds from the main window that each show one fault of the build: the circuit
// they show must meet its design at the level of its implementation.
TEST_F(ActiveRealisation, WholeBuildsMeetTheirDesigns) {
  struct Row {
    const char* label;
    int impl;  // index into kImplementations
    const char* type;
    const char* cls;
    int order;
    Panel panel;
    const char* ripple;
  };
  const Row rows[] = {
      // The Leap Frog ladder's final inverting stage once took three prototype elements
      // away: its last damping resistor read g2 where g5 belongs.
      {"Leap Frog Butterworth n 5", 5, "Butterworth", "Low Pass", 5, Panel::Factory, "1"},
      {"Leap Frog Chebyshev I n 5", 5, "Chebyshev I", "Low Pass", 5, Panel::Factory, "0.5"},
      {"Leap Frog Bessel n 6", 5, "Bessel", "Low Pass", 6, Panel::Factory, "1"},
      // The parallel forms' summer once had no elements without "Final Gain Stage".
      {"Parallel n 5, no final gain stage", 6, "Butterworth", "Low Pass", 5, Panel::FinalGainOff, "1"},
      {"Sw Parallel n 5, no final gain stage", 9, "Butterworth", "Low Pass", 5, Panel::FinalGainOff, "1"},
      {"Parallel band stop n 2, no final gain stage", 6, "Elliptic", "Band Stop", 2, Panel::FinalGainOff, "1"},
      // A negative gain was refused: the output turns with the gain's sign.
      {"Thomas 1 n 5, gain -2", 0, "Butterworth", "Low Pass", 5, Panel::GainMinus2, "1"},
      {"Parallel n 5, gain -2", 6, "Butterworth", "Low Pass", 5, Panel::GainMinus2, "1"},
      {"Parallel n 2, one stage, gain -2", 6, "Chebyshev I", "Low Pass", 2, Panel::GainMinus2, "1"},
      {"Sw Cascade n 4, gain -1", 8, "Chebyshev I", "Low Pass", 4, Panel::GainMinus1, "1"},
      // A Leap Frog ladder once dropped the sign of a negative gain, and the single biquad
      // of a second-order Leap Frog low pass, an Akerberg-Mossberg stage with its
      // non-inverting output, was taken as inverting and turned by a final stage.
      {"Leap Frog ladder n 5, gain -2", 5, "Butterworth", "Low Pass", 5, Panel::GainMinus2, "1"},
      {"Leap Frog band-pass ladder n 3, gain -1", 5, "Chebyshev I", "Band Pass", 3, Panel::GainMinus1, "1"},
      {"Leap Frog n 2", 5, "Chebyshev I", "Low Pass", 2, Panel::Factory, "1"},
      {"Leap Frog n 2, gain -2", 5, "Bessel", "Low Pass", 2, Panel::GainMinus2, "1"},
      // A cascade of GIC notch stages, each of a fixed gain, was left where its sections
      // put its peak: one ripple loud, with no free stage for the gain scaling to set.
      {"GIC Chebyshev I band stop n 4", 7, "Chebyshev I", "Band Stop", 4, Panel::Factory, "1"},
      {"GIC elliptic band stop n 2, no final gain stage", 7, "Elliptic", "Band Stop", 2, Panel::FinalGainOff, "1"},
      {"GIC elliptic high pass n 6", 7, "Elliptic", "High Pass", 6, Panel::Factory, "1"},
      // Its final stage, at a gain one rounding below 1, once kept a feedback resistor of
      // -1e-15 ohm.
      {"GIC Chebyshev II high pass n 7", 7, "Chebyshev II", "High Pass", 7, Panel::Factory, "1"},
      // The partial fractions of order 20 kept 1e-7 of their coefficients (refused), and
      // those of a switched band stop with its poles and zeros clustered near z = 1 came
      // out 660 times the function (shown).
      {"Parallel Butterworth high pass n 20", 6, "Butterworth", "High Pass", 20, Panel::Factory, "1"},
      {"Sw Parallel Chebyshev II band stop n 12", 9, "Chebyshev II", "Band Stop", 12, Panel::Factory, "1"},
      {"Sw Parallel Bessel low pass n 20", 9, "Bessel", "Low Pass", 20, Panel::Factory, "1"},
      // The switched parallel summer once took the section the set kept past its count,
      // a biquad's for an odd band pass, and became a biquad with no finite response.
      {"Sw Parallel band pass n 3", 9, "Butterworth", "Band Pass", 3, Panel::Factory, "1"},
      // With "Absorb 1st Orders" the switched first-order section, which no switched biquad
      // takes, once became the active RC stage placed last (4.5 x loud in the pass band).
      {"Sw Cascade n 3, absorb 1st orders", 8, "Butterworth", "Low Pass", 3, Panel::AbsorbFirstOnly, "1"},
      // The positive-SAB stage leaves out an R8 above 1000 R Constant as negligible; in the
      // first stage of this design it is 1390 R Constant and moves the response by 0.5 %
      // (1.4 % over the band): the command puts it back and shows the exact circuit.
      {"Pos SAB elliptic n 6, its R8 put back", 3, "Elliptic", "Low Pass", 6, Panel::Factory, "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    quietly([&] { m->Ripple->setText("#"); });
    type(m->Ripple, row.ripple);
    const Design d{&kImplementations[row.impl], row.type, row.cls, row.order, row.panel};
    const Outcome o = run(d);
    ASSERT_TRUE(o.built) << o.box;
    EXPECT_EQ(o.miss, "");
    const Actcir& c = window(d.impl->code)->shownCircuit;
    if (row.panel == Panel::GainMinus2 && d.impl->code == 4 && row.order == 5) {
      EXPECT_EQ(c.stage[c.count + 1].type, 4);
    }
    if (d.impl->code == 2) {
      EXPECT_TRUE(c.stage[1].hasR[8] && c.stage[1].R[8] > 1000.0L * c.stage[1].rcon);
    }
  }
  quietly([&] { m->Ripple->setText("1"); });
}

// The refusal's last line says what the circuit misses. A shown switched cascade held to its
// design at the other sign, at half its gain and with an element made infinite or negative:
// the box once named stage 1 as missing its section for each, though every stage realised
// its own.
TEST_F(ActiveRealisation, RefusalsSayWhatTheCircuitMisses) {
  const Design d{&kImplementations[8], "Chebyshev I", "Low Pass", 4, Panel::Factory};
  const Outcome o = run(d);
  ASSERT_TRUE(o.built) << o.box;
  const Actcir& c = window(10)->shownCircuit;
  const auto design = designSet(*d.impl, 1.0L);
  ASSERT_TRUE(design);
  EXPECT_TRUE(CheckRealisation(c, *design, 1.0L, nullptr).realised);
  const RealisationCheck inverted = CheckRealisation(c, *design, -1.0L, nullptr);
  EXPECT_FALSE(inverted.realised);
  EXPECT_EQ(RealisationMissLine(inverted), "Its Output Has The Sign Opposite To The Design's");
  const RealisationCheck loud = CheckRealisation(c, *design, 0.5L, nullptr);
  EXPECT_FALSE(loud.realised);
  EXPECT_EQ(RealisationMissLine(loud), "Its Level Is 2 Times The Design's");
  int slot = 0;
  while (slot < actstage::slots && !c.stage[2].hasC[slot]) ++slot;
  ASSERT_LT(slot, actstage::slots);
  for (const long double value : {HUGE_VALL, -1.0L}) {
    auto broken = std::make_unique<Actcir>(c);
    broken->stage[2].C[slot] = value;
    const RealisationCheck bad = CheckRealisation(*broken, *design, 1.0L, nullptr);
    EXPECT_FALSE(bad.realised);
    EXPECT_EQ(RealisationMissLine(bad), value > 0.0L ? "Stage 2 Has An Infinite Element" : "Stage 2 Has A Negative Element");
  }
  // A stage that misses its section is named as before.
  RealisationCheck stage;
  stage.realised = false;
  stage.miss = RealisationMiss::StageSection;
  stage.stage = 3;
  EXPECT_EQ(RealisationMissLine(stage), "Stage 3 Does Not Realise Its Section");
}

// Butterworth n 5 at 1 kHz as a Leap Frog ladder with the factory panel: the stages simulate
// the doubly terminated prototype g = 0.618, 1.618, 2, 1.618, 0.618 between 1-ohm ends, each
// element scaled by R Constant (10k) and the integrators 1/(Rc 2 pi 1 kHz).
TEST_F(ActiveRealisation, LeapFrogButterworthSimulatesItsPrototype) {
  clickItem(m->RadHz, "Hertz");
  type(m->F1, "1000");
  const Design d{&kImplementations[5], "Butterworth", "Low Pass", 5, Panel::Factory};
  const Outcome o = run(d);
  ASSERT_TRUE(o.built) << o.box;
  EXPECT_EQ(o.miss, "");
  const Actcir& c = window(7)->shownCircuit;
  ASSERT_TRUE(c.ladderLowPass);
  const long double Rc = 1e4L, pi = 3.14159265358979323846L;
  auto g = [&](int k) { return 2.0L * sinl((2 * k - 1) * pi / 10.0L); };
  const int ladder = c.count - c.ladderExtra;
  ASSERT_EQ(ladder, 3);
  // Stages 1 and 2 are biquads of two integrators; the last, of an odd order, a first-order
  // stage that integrates into the load's damping.
  EXPECT_EQ(c.stage[ladder].type, 4);
  const long double w0 = 2.0L * pi * 1000.0L;
  EXPECT_NEAR(double(c.stage[1].R[4] / (g(1) * Rc)), 1.0, 1e-12);  // the source's damping
  for (int s = 1; s < ladder; ++s) {
    SCOPED_TRACE(s);
    EXPECT_NEAR(double(c.stage[s].R[7] / (sqrtl(g(2 * s - 1) * g(2 * s)) * Rc)), 1.0, 1e-12);
    EXPECT_NEAR(double(c.stage[s].R[2] / (sqrtl(g(2 * s) * g(2 * s + 1)) * Rc)), 1.0, 1e-12);
    EXPECT_NEAR(double(c.stage[s].C[4] * Rc * w0), 1.0, 1e-12);
    EXPECT_NEAR(double(c.stage[s].C[5] * Rc * w0), 1.0, 1e-12);
    if (s > 1) {
      EXPECT_EQ(c.stage[s].R[1], c.stage[s - 1].R[2]);
    }
  }
  // the load's damping: g5, where the shortened prototype once gave g2
  EXPECT_NEAR(double(c.stage[ladder].R[2] / (g(5) * Rc)), 1.0, 1e-12);
  EXPECT_NEAR(double(c.stage[ladder].C[2] * Rc * w0), 1.0, 1e-12);
  EXPECT_EQ(c.stage[ladder].R[1], c.stage[ladder - 1].R[2]);
  Actcir ideal = c;
  ideal.realOpAmps = false;
  const complexl edge = ActiveResponseAt(ideal, 2.0L * pi * 1000.0L, false);
  EXPECT_NEAR(double(20.0L * log10l(Abs(edge))), -3.0102999566, 1e-6);
  clickItem(m->RadHz, "Rad/Sec");
  type(m->F1, "1");
}


// F(S) of a circuit window in cascade form: the circuit's stages as monic sections with the
// overall constant apart, as the design's own cascade shows them. A fifth-order Butterworth
// low pass at 1 kHz has the constant w0^5 = 9.79e18, which the form once read as 1.
TEST_F(ActiveRealisation, CircuitFunctionCascadeFormCarriesTheConstant) {
  clickItem(m->RadHz, "Hertz");
  type(m->F1, "1000");
  const Design d{&kImplementations[0], "Butterworth", "Low Pass", 5, Panel::Factory};
  const Outcome o = run(d);
  ASSERT_TRUE(o.built) << o.box;
  TCirAct* w = window(0);
  w->GS->userClick();
  auto* fs = dynamic_cast<TGSfunc*>(w->functionWindow);
  ASSERT_NE(fs, nullptr);
  const polyml& cascade = fs->cascadeSet;
  const long double w0 = 2.0L * 3.14159265358979323846L * 1000.0L;
  EXPECT_NEAR(double(cascade.overallConstant / powl(w0, 5)), 1.0, 1e-9);
  for (int k = 1; k <= cascade.count; ++k) {
    const polys2l& s = cascade.section[k];
    EXPECT_EQ(s.numerator.c[s.numerator.degree], 1.0L) << k;
    EXPECT_EQ(s.denominator.c[s.denominator.degree], 1.0L) << k;
  }
  Actcir ideal = w->shownCircuit;
  ideal.realOpAmps = false;
  for (long double x : {0.3L * w0, w0, 2.0L * w0}) {
    const complexl a = cascade.valueAt(complexl(0.0L, x)), b = ActiveResponseAt(ideal, x, false);
    EXPECT_NEAR(double(Abs(a - b) / Abs(b)), 0.0, 1e-12) << double(x);
  }
  clickItem(m->RadHz, "Rad/Sec");
  type(m->F1, "1");
}


// "Absorb 2nd Orders" merges a fourth-order Butterworth low pass into one positive-SAB stage;
// the stage's labels give both its pole pairs (1 rad/s, Q 1/(2 sin(pi/8)) and
// 1/(2 sin(3 pi/8))), where the merged section once gave sqrt of its constant term and a
// Q of 1e-4.
TEST_F(ActiveRealisation, MergedFourthOrderStageKeepsBothPolePairs) {
  const Design d{&kImplementations[3], "Butterworth", "Low Pass", 4, Panel::Factory};
  const Outcome o = run(d);
  ASSERT_TRUE(o.built) << o.box;
  EXPECT_EQ(o.miss, "");
  const Actcir& c = window(2)->shownCircuit;
  ASSERT_EQ(c.count, 1);
  const actstage& s = c.stage[1];
  const long double pi = 3.14159265358979323846L;
  const long double q1 = 1.0L / (2.0L * sinl(pi / 8.0L)), q2 = 1.0L / (2.0L * sinl(3.0L * pi / 8.0L));
  EXPECT_NEAR(double(s.wo), 1.0, 1e-12);
  EXPECT_NEAR(double(s.wsec), 1.0, 1e-12);
  const long double lo = std::fmin(double(s.Q), double(s.qsec)), hi = std::fmax(double(s.Q), double(s.qsec));
  EXPECT_NEAR(double(lo), double(q2), 1e-12);
  EXPECT_NEAR(double(hi), double(q1), 1e-12);
}


// ngspice on the decks of shown circuits, every implementation and stage type among them:
// the AC result at ngspice's own points against the program's response of the same record,
// and a switched-capacitor deck's transient, sampled at the end of each positive clock phase,
// against the circuit's own z-domain set. The bounds are those the decks meet: modelled
// op-amps 1e-9 dB, 1e-8 degree, 1e-12 of the peak below -60 dB; the ideal
// op-amp, the input difference on a node of its own into a gain of 1e10, 1e-5 dB and 0.02
// degree (1e-6 of the peak below -60 dB); and ngspice's own transient tolerance, which at the
// factory switch rate of ten times the band drifts to 2e-3 of the step over a hundred
// periods: the switched designs are run at a hundred times the band, over their first 60
// periods, where the parallel form's drift stays within 1e-3 of the step's peak (it grows
// to 2e-3 by period 170).
const Implementation& Named(const char* name) {
  for (const Implementation& impl : kImplementations)
    if (std::string(impl.name) == name) return impl;
  return kImplementations[0];
}

// The netlist tests' comparison over a band a decade either side of the design's frequency.
::testing::AssertionResult AcAgrees(const Actcir& c, double db, double degrees, double below) {
  const long double W = static_cast<long double>(c.design.referenceFrequency);
  actnet::Agreement found;
  auto res = actnet::AgreesWithSpice(c, GraphRanges{double(W / 10.0L), double(W * 10.0L), 0.0, double(20.0L / W)}, found,
                                 db, degrees, below);
  return res;
}

::testing::AssertionResult StepAgrees(const Actcir& c) {
  const long double W = static_cast<long double>(c.design.referenceFrequency);
  double worst = 0.0;
  return actnet::StepAgreesWithSpice(c, worst, 1e-3, 60, GraphRanges{double(W / 10.0L), double(W * 10.0L), 0.0, 0.0});
}

TEST_F(ActiveRealisation, ShownCircuitsRunInNgspiceAsTheProgramComputesThem) {
  const Panel ideal = Panel::Factory, real = Panel::RealOpAmps;
  const Design cases[] = {
      {&Named("Thomas 1"), "Butterworth", "Low Pass", 5, ideal},
      {&Named("Thomas 1"), "Elliptic", "Band Pass", 3, real},
      {&Named("Thomas 1"), "Chebyshev I", "High Pass", 3, Panel::GainMinus2},
      {&Named("Thomas 2"), "Chebyshev I", "Low Pass", 4, ideal},
      {&Named("Thomas 2"), "Chebyshev II", "Band Stop", 2, real},
      {&Named("Akerberg"), "Bessel", "High Pass", 3, ideal},
      {&Named("Akerberg"), "Elliptic", "Band Stop", 2, real},
      {&Named("Akerberg"), "Butterworth", "Low Pass", 5, Panel::FinalGainOff},
      {&Named("Pos SAB"), "Elliptic", "Band Pass", 3, ideal},
      {&Named("Pos SAB"), "Bessel", "Low Pass", 4, real},
      {&Named("Pos SAB"), "Chebyshev II", "High Pass", 4, real},
      {&Named("Pos SAB"), "Chebyshev I", "Low Pass", 6, real},
      {&Named("Neg SAB"), "Butterworth", "Band Pass", 2, ideal},
      {&Named("Neg SAB"), "Butterworth", "Low Pass", 2, real},
      {&Named("Neg SAB"), "Elliptic", "Band Stop", 2, ideal},
      {&Named("Leap Frog"), "Butterworth", "Low Pass", 5, ideal},
      {&Named("Leap Frog"), "Chebyshev I", "Low Pass", 6, real},
      {&Named("Leap Frog"), "Bessel", "Band Pass", 2, ideal},
      {&Named("Leap Frog"), "Chebyshev I", "Band Pass", 4, real},
      // each op-amp output drives the ladder's stages either side through R Out: the ladders
      // once took the outputs as sources, 1e-5 to 1e-3 dB off their decks
      {&Named("Leap Frog"), "Butterworth", "Low Pass", 5, Panel::RealOpAmpsRout},
      {&Named("Leap Frog"), "Chebyshev I", "Band Pass", 2, Panel::RealOpAmpsRout},
      {&Named("Parallel"), "Butterworth", "Low Pass", 5, ideal},
      {&Named("Parallel"), "Elliptic", "Band Pass", 2, real},
      // its stages' outputs drive the summing resistors through R Out: the record once 1e-4 off
      {&Named("Parallel"), "Elliptic", "Band Stop", 4, Panel::RealOpAmpsRout},
      {&Named("Parallel"), "Chebyshev I", "High Pass", 4, Panel::GainMinus1},
      // a single section with no constant term: no summer, the stage is the circuit and its
      // output drives nothing (the record once took it loaded by its summing resistor, 1e-8 off)
      {&Named("Parallel"), "Butterworth", "Low Pass", 2, Panel::RealOpAmpsRout},
      {&Named("Parallel"), "Chebyshev I", "Low Pass", 1, Panel::RealOpAmps},
      {&Named("Parallel"), "Butterworth", "Band Pass", 1, Panel::Gain5},
      {&Named("GIC"), "Elliptic", "Band Pass", 3, real},
      {&Named("GIC"), "Chebyshev I", "Low Pass", 5, ideal},
      {&Named("GIC"), "Butterworth", "Band Stop", 2, ideal},
      {&Named("Sw Cascade"), "Chebyshev I", "Low Pass", 4, ideal},
      {&Named("Sw Cascade"), "Butterworth", "Band Pass", 2, ideal},
      {&Named("Sw Cascade"), "Elliptic", "Low Pass", 3, ideal},
      {&Named("Sw Parallel"), "Butterworth", "High Pass", 4, ideal},
      {&Named("Sw Parallel"), "Chebyshev I", "Band Pass", 2, ideal},
  };

  std::set<int> stageTypes;
  for (const Design& d : cases) {
    SCOPED_TRACE(d.label());
    if (d.impl->switched && m->Srate->Text() != "100") type(m->Srate, "100");
    const Outcome o = run(d);
    ASSERT_TRUE(o.built) << o.box;
    ASSERT_EQ(o.miss, "");
    // The deck's values to 15 digits, not the window's 4, as the netlist tests write them.
    auto copy = std::make_unique<Actcir>(window(d.impl->code)->shownCircuit);
    copy->design.digits = 15;
    const Actcir& c = *copy;
    for (int i = 1; i <= c.count + (c.noFinalStage ? 0 : 1); ++i) stageTypes.insert(c.stage[i].type);
    if (c.switched) {
      EXPECT_TRUE(StepAgrees(c));
    } else if (c.realOpAmps) {
      // Every modelled deck within 1e-9 dB (1.7e-11 at worst). The positive SAB and GIC
      // decks were 4.6e-7 and 2e-7 dB off while ngspice took its default pivots: an exact
      // solve of the same decks met the analysis within 4e-14, ngspice's own solve missed it
      // by as much (the decks now ask for pivots by size).
      EXPECT_TRUE(AcAgrees(c, 1e-9, 1e-8, 1e-12)) << "modelled " << d.impl->name;
    } else {
      EXPECT_TRUE(AcAgrees(c, 1e-5, 0.02, 1e-6)) << "ideal " << d.impl->name;
    }
  }
  type(m->Srate, "10");
  // every stage type the builds give
  for (int t : {1, 2, 3, 4, 7, 8, 9, 10, 12}) EXPECT_TRUE(stageTypes.count(t)) << "no stage of type " << t;
}

}  // namespace activerealisation

