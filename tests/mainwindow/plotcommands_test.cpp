// The reflection-coefficient, transfer-function and pole-zero commands on the real main
// window: the refusal of even-order designs with equal terminations and the windows the
// reflection command opens or refreshes, the transfer-function window's digits, FIR choices,
// form fallback, prototype box, refused builds and repaints, and which pole-zero window a
// mode opens with its prototype box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "graphs/splane.h"
#include "graphs/tfwindow.h"
#include "gui/buttons.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "gui/strings.h"
#include "mainwindow/commands.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "mainwindow/windows.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

class PlotCommands : public CommandFixture {
 protected:
  // The lines of the boxes shown since the last call.
  static std::vector<morvane::Notice> boxes() {
    std::vector<morvane::Notice> v = morvane::ErrorBoxReports();
    morvane::ClearErrorBoxReports();
    return v;
  }
};

// Counts a window's paints while it lives; the window's own paint handler still runs.
class PaintCounter {
 public:
  explicit PaintCounter(TForm* w) : w_(w), kept_(w->OnPaint) {
    w->OnPaint = [this](TObject* s) {
      ++count;
      if (kept_) kept_(s);
    };
  }
  ~PaintCounter() { w_->OnPaint = kept_; }
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;
  // The paints the window asked for since the last call (a paint may ask for one more).
  int take() {
    for (int round = 0; round < 4 && w_->PaintPending(); ++round) Application->HandlePaints();
    return std::exchange(count, 0);
  }
  int count = 0;

 private:
  TForm* w_;
  decltype(w_->OnPaint) kept_;
};

// ---- reflection coefficient ----

const std::string kChebyshevI =
    "\"Comp Src\" or \"Even Order Mod\" must be checked for even order Chebyshev I circuits";
const std::string kChebyshevII = "\"Even Order Mod\" must be checked for even order Chebyshev II circuits";
const std::string kHourglassMod = "\"Even Order Mod\" must be checked for even order Hourglass circuits";
const std::string kHourglassSrc =
    "\"Comp Src\" or \"Mod Pass\" must be checked for even order Hourglass circuits";
const std::string kEllipticMod = "\"Even Order Mod\" must be checked for even order Elliptic circuits";
const std::string kEllipticSrc =
    "\"Comp Src\" or \"Mod Pass\" must be checked for even order Elliptic circuits";
const std::string kPassive = "for passive filters with equal or nearly equal load and source resistances";

class Reflection : public PlotCommands {
 protected:
  struct Boxes {
    bool compSrc = false, compSrcShown = true;
    bool modPass = false, modPassShown = true;
    bool asymmetric = false;
  };
  // An even-order passive design with equal terminations; nothing of the last case left.
  void design(int type, bool modified, const Boxes& b) {
    for (TForm* w : std::initializer_list<TForm*>{m->reflectionPlaneWindow, m->reflectionFreqWindow})
      if (w != nullptr) w->userClose();
    PrepareResultWindow();
    // The boxes' own handlers (which lay the window out again and re-read the design) are
    // kept out: this is the state of such a design, however it was reached.
    withoutHandlers([&] {
      m->SourceCmp->setChecked(b.compSrc);
      m->SourceCmp->setVisible(b.compSrcShown);
      m->EvenPass->setChecked(b.modPass);
      m->EvenPass->setVisible(b.modPassShown);
      m->Asymmetric->setChecked(b.asymmetric);
      m->ZigZag->setChecked(false);
      m->ZigZag->setVisible(false);
    });
    // Set after the boxes: the values are the design as the refusal reads it.
    setMode(passiveMode);
    filterType = type;
    filterOrder = 4;
    filterOrderHi = 0;
    diplexer1Class = diplexer2Class = 0;
    evenOrderModification = modified ? 1 : 0;
    sourceResistance = loadResistance = 50.0;
    lineSourceResistance = lineLoadResistance = 50.0L;
    morvane::ClearErrorBoxReports();
  }
  void withoutHandlers(const std::function<void()>& f) {
    TCheckBox* const all[] = {m->SourceCmp, m->EvenPass, m->Asymmetric, m->ZigZag};
    std::vector<decltype(m->ZigZag->OnClick)> kept;
    for (TCheckBox* c : all) kept.push_back(std::exchange(c->OnClick, nullptr));
    quietly(f);
    for (std::size_t i = 0; i < kept.size(); ++i) all[i]->OnClick = kept[i];
  }
  // The second line of the refusal, or "" when the command went past the check.
  std::string refusal() {
    std::string line;
    for (const auto& r : boxes())
      if (r.line1.find("must be checked") != std::string::npos) {
        EXPECT_EQ(r.heading, "ERROR!");
        line = r.line1;
      }
    return line;
  }
};

TEST_F(Reflection, EvenOrderDesignsWithEqualTerminationsAreRefusedByType) {
  struct Case {
    int type;
    bool modified;
    Boxes boxes;
    std::string line;  // "" when the design passes
  };
  const Case cases[] = {
      // Chebyshev I: served by the modification, a shown "Comp Src" or an asymmetric design.
      {3, false, {}, kChebyshevI},
      {3, true, {}, ""},
      {3, false, {.compSrc = true}, ""},
      {3, false, {.compSrc = true, .compSrcShown = false}, kChebyshevI},
      {3, false, {.asymmetric = true}, ""},
      // Chebyshev II: only the modification serves it.
      {4, false, {.compSrc = true, .modPass = true, .asymmetric = true}, kChebyshevII},
      {4, true, {}, ""},
      // Hourglass and Elliptic need the modification and, while shown, "Comp Src".
      {5, false, {.compSrc = true, .modPass = true}, kHourglassMod},
      {5, true, {.compSrc = true}, ""},
      {5, true, {}, kHourglassSrc},
      {5, true, {.modPass = true}, kHourglassMod},
      {5, true, {.compSrcShown = false}, ""},
      {5, false, {.compSrcShown = false, .modPassShown = false}, kHourglassMod},
      {6, true, {.modPass = true}, kEllipticMod},
      {6, true, {}, kEllipticSrc},
      {6, true, {.compSrc = true}, ""},
      {6, false, {.compSrcShown = false}, kEllipticSrc},
      {6, false, {.compSrc = true, .modPass = true, .asymmetric = true}, kEllipticMod},
      // Other approximations are never refused.
      {2, false, {}, ""},
  };
  for (const Case& c : cases) {
    design(c.type, c.modified, c.boxes);
    m->ReflSClick(m);
    const std::string what = std::to_string(c.type) + (c.modified ? " modified" : "") +
                             (c.boxes.compSrc ? " compSrc" : "") + (c.boxes.compSrcShown ? "" : " compSrcHidden") +
                             (c.boxes.modPass ? " modPass" : "") + (c.boxes.modPassShown ? "" : " modPassHidden") +
                             (c.boxes.asymmetric ? " asymmetric" : "");
    EXPECT_EQ(refusal(), c.line) << what;
    if (!c.line.empty()) {
      // Refused: no window is created.
      EXPECT_EQ(m->reflectionPlaneWindow, nullptr) << what;
      EXPECT_EQ(m->reflectionFreqWindow, nullptr) << what;
    }
  }
}

TEST_F(Reflection, TheThirdLineNamesTheKindOfCircuit) {
  auto thirdLine = [this] {
    std::string line;
    for (const auto& r : boxes())
      if (r.line1 == kChebyshevII) line = r.line2.value_or("");
    return line;
  };
  design(4, false, {});
  m->ReflSClick(m);
  EXPECT_EQ(thirdLine(), kPassive);
  // The line design compares its own terminations: the passive ones may differ.
  design(4, false, {});
  sourceResistance = 75.0;
  m->TreflClick(m);
  EXPECT_EQ(thirdLine(), "for Tx Line filters with equal or nearly equal load and source resistances");
  EXPECT_EQ(lineRequest, 0);
  design(4, false, {});
  setMode(activeMode);
  m->ReflSClick(m);
  EXPECT_EQ(thirdLine(), "for Leap Frog active filters with equal or nearly equal load and source resistances");
}

TEST_F(Reflection, OddOrdersDiplexersHighSideOrdersZigZagAndUnequalEndsSkipTheCheck) {
  struct Case {
    const char* what;
    void (*change)(TMain&);
    bool refused;
  };
  const Case cases[] = {
      {"nothing changed", [](TMain&) {}, true},
      {"odd order", [](TMain&) { filterOrder = 5; }, false},
      {"diplexer 1", [](TMain&) { diplexer1Class = 1; }, false},
      {"diplexer 2", [](TMain&) { diplexer2Class = 1; }, false},
      {"high-side order", [](TMain&) { filterOrderHi = 2; }, false},
      {"zig-zag checked and shown",
       [](TMain& w) {
         w.ZigZag->setChecked(true);
         w.ZigZag->setVisible(true);
       },
       false},
      {"zig-zag checked, hidden", [](TMain& w) { w.ZigZag->setChecked(true); }, true},
      {"zig-zag shown, unchecked", [](TMain& w) { w.ZigZag->setVisible(true); }, true},
      {"unequal ends", [](TMain&) { loadResistance = 51.0; }, false},
      // Compared exactly, as the check always has, though its message says "nearly equal".
      {"nearly equal ends", [](TMain&) { loadResistance = 50.0001; }, false},
  };
  for (const Case& c : cases) {
    design(6, false, {});
    withoutHandlers([&] { c.change(*m); });
    m->ReflSClick(m);
    EXPECT_EQ(refusal() == kEllipticSrc, c.refused) << c.what;
  }
}

TEST_F(Reflection, NeitherOpenOpensBothAndAnOpenOneIsRefreshedAlone) {
  // The factory design: a third-order Butterworth low pass, passive.
  ASSERT_EQ(filterType, 2);
  m->ReflSClick(m);
  ASSERT_TRUE(IsOpen(m->reflectionPlaneWindow));
  ASSERT_TRUE(IsOpen(m->reflectionFreqWindow));
  EXPECT_TRUE(boxes().empty());
  // The pole-zero window first in the cascade, the frequency window after it.
  EXPECT_EQ(at(m->reflectionPlaneWindow), (TPoint{100, 430}));
  EXPECT_EQ(at(m->reflectionFreqWindow), (TPoint{120, 450}));
  EXPECT_EQ(m->reflectionFreqWindow->Caption(), "Reflection Coefficient");
  EXPECT_FALSE(m->reflectionPlaneWindow->Proto->Visible());

  // Only the pole-zero window open: it alone is refreshed, where it is.
  m->reflectionPlaneWindow->setBounds(300, 200, 500, 400);
  m->reflectionFreqWindow->userClose();
  m->reflectionPlaneWindow->graph.valid = 0;
  m->ReflSClick(m);
  EXPECT_EQ(m->reflectionFreqWindow, nullptr);
  EXPECT_EQ(m->reflectionPlaneWindow->graph.valid, 1);
  EXPECT_EQ(at(m->reflectionPlaneWindow), (TPoint{300, 200}));

  // Only the frequency window open: likewise.
  m->reflectionPlaneWindow->userClose();
  m->ReflSClick(m);
  ASSERT_TRUE(IsOpen(m->reflectionFreqWindow));
  m->reflectionPlaneWindow->userClose();
  m->reflectionFreqWindow->graph.valid = 0;
  m->ReflSClick(m);
  EXPECT_EQ(m->reflectionPlaneWindow, nullptr);
  EXPECT_EQ(m->reflectionFreqWindow->graph.valid, 1);
  EXPECT_EQ(m->reflectionFreqWindow->Caption(), "Reflection Coefficient");
}

TEST_F(Reflection, APoleZeroRecordThatCannotBeBuiltClosesItsWindowAndLeavesTheOther) {
  // Both windows of the factory design on the screen, for the line terminations.
  m->TreflClick(m);
  TGSplane* plane = m->reflectionPlaneWindow;
  TFreqGraf* freq = m->reflectionFreqWindow;
  ASSERT_TRUE(IsOpen(plane));
  ASSERT_TRUE(IsOpen(freq));
  ASSERT_TRUE(boxes().empty());
  // A line without a load: the validation does not look at it, the build of the line's
  // function refuses it, so the reflection coefficient cannot be computed.
  type(m->ETRl, "0");
  DesignChanged();
  ASSERT_EQ(lineLoadResistance, 0.0L);
  const data before = freq->graph;
  const TRect bounds = freq->BoundsRect();
  m->SetFocus();
  PaintCounter paints(freq);
  paints.take();
  m->TreflClick(m);
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].line1, "Load Resistance Is zero");
  EXPECT_FALSE(plane->Visible());
  EXPECT_FALSE(plane->graph.valid);
  // The frequency window is neither refilled, closed, moved nor repainted.
  EXPECT_TRUE(freq->Visible());
  EXPECT_EQ(freq->BoundsRect(), bounds);
  EXPECT_EQ(paints.take(), 0);
  EXPECT_EQ(freq->graph.valid, before.valid);
  EXPECT_EQ(freq->graph.pointCount, before.pointCount);
  for (int i = 0; i <= before.pointCount; ++i) ASSERT_EQ(freq->graph.curve[0][i], before.curve[0][i]) << i;
  EXPECT_EQ(lineRequest, 0);
  // A load again: the next run releases the closed window and refills the open one alone.
  type(m->ETRl, "50");
  m->TreflClick(m);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(m->reflectionPlaneWindow, nullptr);
  EXPECT_TRUE(freq->graph.valid);
}

// ---- transfer function ----

TEST_F(PlotCommands, TheDiscreteWindowsDigitsAreClampedToTheFormatsRange) {
  m->FilImp->userClickItem(4);  // Digital
  ASSERT_TRUE(digitalMode);
  m->idomainClick(m);
  ASSERT_TRUE(IsOpen(GZfunc));
  struct Case {
    int format;  // 0 "Decimal", 1 "Sign Flt Bin", 3 "Sign Fix Bin"
    const char* typed;
    int digits;
  };
  const Case cases[] = {
      {0, "0", 1}, {0, "", 1}, {0, "abc", 1}, {0, "30", 20}, {0, "70", 20}, {0, "12", 12},
      {1, "30", 30}, {1, "70", 64}, {3, "70", 64}, {1, "0", 1}, {0, "99999999999999999999", 20},
  };
  for (const Case& c : cases) {
    // The format comes from the settings (the window's group has no action of its own).
    zfuncFunction.design.digitalFormat = c.format;
    m->idomainClick(m);
    ASSERT_EQ(GZfunc->Signed->ItemIndex(), c.format);
    GZfunc->SigDig->userTextEdited(c.typed);
    // A design change and a new run keep the window's choice.
    DesignChanged();
    m->idomainClick(m);
    EXPECT_EQ(zfuncFunction.digits, c.digits) << c.format << " '" << c.typed << "'";
    EXPECT_EQ(zfuncFunction.design.digits, c.digits) << c.format << " '" << c.typed << "'";
    EXPECT_EQ(GZfunc->Signed->ItemIndex(), c.format);
  }
  // A stored count beyond the range, as an older window may have left it, is clamped by the run.
  for (const Case& c : {Case{0, "30", 20}, Case{1, "30", 30}, Case{2, "70", 64}, Case{0, "0", 1}}) {
    zfuncFunction.design.digitalFormat = c.format;
    zfuncFunction.design.digits = std::stoi(c.typed);
    m->idomainClick(m);
    EXPECT_EQ(zfuncFunction.digits, c.digits) << c.format << " " << c.typed;
  }
}

TEST_F(PlotCommands, TheContinuousWindowsDigitsStayWithinTwenty) {
  m->idomainClick(m);
  ASSERT_TRUE(IsOpen(GSfunc));
  for (auto [typed, digits] : {std::pair{"0", 1}, {"", 1}, {"30", 20}, {"7", 7}}) {
    GSfunc->SigDig->userTextEdited(typed);
    DesignChanged();
    m->idomainClick(m);
    EXPECT_EQ(sfuncFunction.digits, digits) << typed;
  }
}

TEST_F(PlotCommands, LongFirDesignsOfferTheStandardFormOnly) {
  m->FilImp->userClickItem(4);  // Digital
  m->IIRFIR->userClickItem(1);  // FIR
  ASSERT_TRUE(firDesign);
  auto tests = [] {
    std::vector<std::string> v;
    for (int i = 0; i < GZfunc->TestSel->Items()->Count(); ++i) v.push_back(GZfunc->TestSel->Items()->Strings(i));
    return v;
  };
  // The length is the user's "Taps" entry; the order is one less.
  auto run = [this](int taps) {
    type(m->Ntaps, std::to_string(taps));
    ASSERT_EQ(filterOrder, taps - 1);
    m->idomainClick(m);
  };
  run(21);
  ASSERT_TRUE(IsOpen(GZfunc));
  const std::vector<std::string> full = tests();
  ASSERT_EQ(full.size(), 4u);
  EXPECT_EQ(full[2], "Pole/Zero Plot");
  EXPECT_EQ(full[3], "Cancel");
  GZfunc->Casc->setChecked(true);
  for (int order : {201, 250}) {
    run(order);
    EXPECT_TRUE(GZfunc->Stan->Checked()) << order;
    for (TControl* c : std::initializer_list<TControl*>{GZfunc->Stan, GZfunc->Casc, GZfunc->Para, GZfunc->Cust})
      EXPECT_FALSE(c->Visible()) << order;
    EXPECT_EQ(tests(), (std::vector<std::string>{full[0], full[1], full[3]})) << order;
  }
  run(200);
  for (TControl* c : std::initializer_list<TControl*>{GZfunc->Stan, GZfunc->Casc, GZfunc->Cust})
    EXPECT_TRUE(c->Visible());
  EXPECT_FALSE(GZfunc->Para->Visible());  // an FIR function has no parallel form
  EXPECT_EQ(tests(), full);
  run(60);
  EXPECT_EQ(tests(), full);
}

TEST_F(PlotCommands, AParallelChoiceFallsBackToTheStandardFormWhereNoneExists) {
  // The window of the current mode opens; the user picks its parallel form, which the next
  // run keeps.
  auto chooseParallel = [this](auto*& holder) {
    m->idomainClick(m);
    ASSERT_TRUE(IsOpen(holder));
    ASSERT_TRUE(holder->Para->Visible());
    holder->Para->userClick();
    m->idomainClick(m);
    ASSERT_TRUE(holder->Para->Checked());
  };
  // Continuous: the parallel form of the factory design.
  chooseParallel(GSfunc);
  if (HasFatalFailure()) return;
  EXPECT_EQ(sfuncFunction.design.continuousForm, 3);
  // Coincident poles, as a build leaves them for such a design: no parallel form to show.
  workingParallel.repeatedPoles = 1;
  sfuncFunction.valid = 0;
  m->idomainClick(m);
  EXPECT_FALSE(GSfunc->Para->Visible());
  EXPECT_TRUE(GSfunc->Stan->Checked());
  EXPECT_EQ(sfuncFunction.design.continuousForm, 1);
  EXPECT_EQ(GSfunc->transferFunction.design.continuousForm, 1);
  // A design with a parallel form offers it again; the standard choice stays.
  DesignChanged();
  m->idomainClick(m);
  EXPECT_TRUE(GSfunc->Para->Visible());
  EXPECT_TRUE(GSfunc->Stan->Checked());

  // Discrete: the parallel form of an IIR design, then an FIR design.
  m->FilImp->userClickItem(4);  // Digital
  chooseParallel(GZfunc);
  if (HasFatalFailure()) return;
  EXPECT_EQ(discreteDisplayForm, 3);
  m->IIRFIR->userClickItem(1);  // FIR
  ASSERT_TRUE(firDesign);
  m->idomainClick(m);
  EXPECT_FALSE(GZfunc->Para->Visible());
  EXPECT_TRUE(GZfunc->Stan->Checked());
  EXPECT_EQ(discreteDisplayForm, 1);
  for (const param* p : {&discreteFunction.design, &zfuncFunction.design, &zfuncStandard.factored.design})
    EXPECT_EQ(p->discreteForm, 1);
}

TEST_F(PlotCommands, ABandDesignWithAnEditedPlotHasNoPrototypeView) {
  m->IplaneClick(m);
  m->idomainClick(m);
  ASSERT_TRUE(IsOpen(GSplane));
  ASSERT_TRUE(IsOpen(GSfunc));
  TCheckBox* proto = GSfunc->Proto;
  struct Case {
    const char* what;
    int classItem;  // 0 low pass, 3 band pass, 4 band stop
    bool poles, zeros;
    bool offered;
  };
  const Case cases[] = {
      {"band pass, poles moved", 3, true, false, false},
      {"band pass, zeros moved", 3, false, true, false},
      {"band stop, poles moved", 4, true, false, false},
      {"band pass, nothing moved", 3, false, false, true},
      {"low pass, poles moved", 0, true, false, true},
  };
  for (const Case& c : cases) {
    m->HiLoPass->userClickItem(c.classItem);
    m->IplaneClick(m);  // the plot of this design
    ASSERT_TRUE(sPlaneGraph.valid) << c.what;
    ASSERT_EQ(sPlaneGraph.snapshot.bandPass, c.classItem == 3) << c.what;
    ASSERT_EQ(sPlaneGraph.snapshot.bandStop, c.classItem == 4) << c.what;
    proto->setEnabled(true);
    quietly([&] { proto->setChecked(true); });
    sPlaneGraph.polesEdited = c.poles;
    sPlaneGraph.zerosEdited = c.zeros;
    m->idomainClick(m);
    EXPECT_EQ(proto->Enabled(), c.offered) << c.what;
    EXPECT_EQ(proto->Checked(), c.offered) << c.what;
    sPlaneGraph.polesEdited = sPlaneGraph.zerosEdited = 0;
  }
}

TEST_F(PlotCommands, ARefusedBuildLeavesTheOpenWindowAsItWas) {
  for (int implementation : {0, 4}) {  // Passive, Digital
    m->FilImp->userClickItem(implementation);
    type(m->Order, "3");
    m->idomainClick(m);
    TFunctionWindow* w = implementation == 4 ? static_cast<TFunctionWindow*>(GZfunc) : GSfunc;
    ASSERT_TRUE(IsOpen(w)) << implementation;
    w->setBounds(60, 70, 600, 400);
    type(m->Order, "25");
    ASSERT_EQ(filterOrder, 25);
    // What the window holds once the edit has marked the design stale.
    const poly2l shown = w->transferFunction;
    ASSERT_EQ(shown.denominator.degree, 3);
    const bool builtValid = implementation == 4 ? GZfunc->discreteFunctionCopy.valid : GSfunc->workingFunctionCopy.valid;
    // The user presses the button on the main window, which the box gives the focus back to.
    m->SetFocus();
    PaintCounter paints(w);
    paints.take();
    morvane::ClearErrorBoxReports();
    m->idomainClick(m);
    const auto refused = boxes();
    ASSERT_EQ(refused.size(), 1u) << implementation;
    EXPECT_EQ(refused[0].line1, "Maximum Allowable Order for Analog and IIR Filters is 20");
    EXPECT_TRUE(w->Visible()) << implementation;
    EXPECT_EQ(w->BoundsRect(), (TRect{60, 70, 660, 470})) << implementation;
    EXPECT_EQ(paints.take(), 0) << implementation;
    EXPECT_EQ(w->transferFunction.valid, shown.valid) << implementation;
    EXPECT_EQ(implementation == 4 ? GZfunc->discreteFunctionCopy.valid : GSfunc->workingFunctionCopy.valid, builtValid)
        << implementation;
    EXPECT_EQ(w->transferFunction.denominator.degree, 3) << implementation;
    for (int i = 0; i <= 3; ++i)
      EXPECT_EQ(w->transferFunction.denominator.c[i], shown.denominator.c[i]) << implementation << " " << i;
    EXPECT_EQ(std::string(w->transferFunction.name), std::string(shown.name)) << implementation;
  }
}

TEST_F(PlotCommands, AContinuousRunRepaintsOnlyWhenTheFunctionChangedAndADiscreteOneAlways) {
  m->idomainClick(m);
  ASSERT_TRUE(IsOpen(GSfunc));
  {
    PaintCounter paints(GSfunc);
    paints.take();
    m->idomainClick(m);
    EXPECT_EQ(paints.take(), 0) << "a current copy and the same pass band";
    transferFunctionRebuildPending = 1;
    m->idomainClick(m);
    EXPECT_GE(paints.take(), 1) << "the pass band's definition changed";
    EXPECT_EQ(transferFunctionRebuildPending, 0);
    m->idomainClick(m);
    EXPECT_EQ(paints.take(), 0) << "the change is painted once";
    DesignChanged();
    m->idomainClick(m);
    EXPECT_GE(paints.take(), 1) << "a stale copy";
  }
  m->FilImp->userClickItem(4);  // Digital
  m->idomainClick(m);
  ASSERT_TRUE(IsOpen(GZfunc));
  PaintCounter paints(GZfunc);
  paints.take();
  for (int run = 0; run < 2; ++run) {
    m->idomainClick(m);
    EXPECT_GE(paints.take(), 1) << run;
  }
}

// ---- pole-zero plot ----

TEST_F(PlotCommands, DiscreteModesOpenTheZPlaneAndTheOthersTheSPlane) {
  struct Case {
    const char* name;
    designflag* mode;
    bool zPlane;
  };
  const Case cases[] = {{"digital", &digitalMode, true},     {"switched capacitor", &switchedCapMode, true},
                        {"passive", &passiveMode, false},    {"active", &activeMode, false},
                        {"transmission line", &txLineMode, false}};
  for (const Case& c : cases) {
    for (TForm* w : std::initializer_list<TForm*>{GSplane, GZplane})
      if (w != nullptr) w->userClose();
    PrepareResultWindow();
    ASSERT_EQ(GSplane, nullptr);
    ASSERT_EQ(GZplane, nullptr);
    setMode(*c.mode);
    ClearCommandLog();
    m->IplaneClick(m);
    ASSERT_EQ(CommandLog().size(), 1u) << c.name;
    EXPECT_EQ(CommandLog()[0].window, c.zPlane ? "z-plane" : "s-plane") << c.name;
    EXPECT_EQ(GZplane != nullptr, c.zPlane) << c.name;
    EXPECT_EQ(GSplane != nullptr, !c.zPlane) << c.name;
  }
}

TEST_F(PlotCommands, TheProtoBoxIsFixedForDiplexersAndActiveSCustomDesigns) {
  m->IplaneClick(m);
  ASSERT_TRUE(IsOpen(GSplane));
  TCheckBox* proto = GSplane->Proto;
  // An ordinary design: enabled, the check as the user left it.
  for (bool checked : {true, false}) {
    proto->setEnabled(false);
    quietly([&] { proto->setChecked(checked); });
    m->IplaneClick(m);
    EXPECT_TRUE(proto->Enabled()) << checked;
    EXPECT_EQ(proto->Checked(), checked);
  }
  // A diplexer: checked and disabled.
  for (designflag* cls : {&diplexer1Class, &diplexer2Class}) {
    quietly([&] { proto->setChecked(false); });
    proto->setEnabled(true);
    *cls = 1;
    m->IplaneClick(m);
    EXPECT_TRUE(proto->Checked());
    EXPECT_FALSE(proto->Enabled());
    *cls = 0;
  }
  // A custom design defined by its active s-plane function: unchecked and disabled; the
  // other custom definitions leave the box free.
  m->FilType->userClickItem(7);  // Custom
  for (int item : {1, 0, 2, 1}) {
    m->CusDef->userClickItem(item);
    ASSERT_EQ(filterType, 7);
    quietly([&] { proto->setChecked(true); });
    proto->setEnabled(true);
    m->IplaneClick(m);
    EXPECT_EQ(proto->Checked(), item != 1) << item;
    EXPECT_EQ(proto->Enabled(), item != 1) << item;
  }
  // Back to an ordinary design, the box is enabled again.
  m->FilType->userClickItem(2);  // Butterworth
  m->IplaneClick(m);
  EXPECT_TRUE(proto->Enabled());
}

TEST_F(PlotCommands, ADragIsDroppedByARunWhileOpenAndKeptWhenTheWindowWasClosed) {
  m->FreqIClick(m);
  m->IplaneClick(m);
  ASSERT_TRUE(IsOpen(GSplane));
  ASSERT_TRUE(sPlaneGraph.valid);
  const long double designed = sPlaneGraph.rootReal[0][1];
  auto drag = [&] {
    sPlaneGraph.rootReal[0][1] = designed - 0.25L;
    sPlaneGraph.polesEdited = 1;
  };
  // Dragged in the open window, then a new run: the plot shows the design again.
  drag();
  m->IplaneClick(m);
  EXPECT_EQ(sPlaneGraph.rootReal[0][1], designed);
  EXPECT_FALSE(sPlaneGraph.polesEdited);
  // Dragged, the window closed, a new run: the dragged points come back, the rest is stale.
  m->FreqIClick(m);
  ASSERT_TRUE(m->continuousFreqWindow->graph.valid);
  drag();
  GSplane->userClose();
  m->IplaneClick(m);
  ASSERT_TRUE(IsOpen(GSplane));
  EXPECT_EQ(sPlaneGraph.rootReal[0][1], designed - 0.25L);
  EXPECT_TRUE(sPlaneGraph.polesEdited);
  EXPECT_FALSE(m->continuousFreqWindow->graph.valid);
}

TEST_F(PlotCommands, WhileTheZPlaneShowsEditsTheSPlaneRunOnlyRecomputes) {
  // The z-plane window of the digital implementation, then the s-plane and continuous
  // frequency windows of the passive one.
  m->FilImp->userClickItem(4);  // Digital
  m->IplaneClick(m);
  ASSERT_TRUE(IsOpen(GZplane));
  m->FilImp->userClickItem(0);  // Passive
  m->IplaneClick(m);
  m->FreqIClick(m);
  ASSERT_TRUE(IsOpen(GZplane));
  ASSERT_TRUE(IsOpen(GSplane));
  ASSERT_TRUE(m->continuousFreqWindow->graph.valid);
  struct Case {
    const char* what;
    bool zEdits, zShown;
    bool designChanged;
  };
  const Case cases[] = {
      {"z-plane edits on the screen", true, true, false},
      {"an unedited z-plane", false, true, true},
      {"z-plane edits in a closed window", true, false, true},
  };
  for (const Case& c : cases) {
    if (!c.zShown) GZplane->userClose();
    // The z-plane window's record as it shows it (the implementation switch marked it stale).
    zPlaneGraph.valid = 1;
    zPlaneGraph.polesEdited = c.zEdits;
    const long double edited = zPlaneGraph.rootReal[0][1];
    m->continuousFreqWindow->graph.valid = 1;
    sPlaneGraph.valid = 0;  // as a re-run marks it
    m->IplaneClick(m);
    EXPECT_EQ(m->continuousFreqWindow->graph.valid, c.designChanged ? 0 : 1) << c.what;
    EXPECT_TRUE(sPlaneGraph.valid) << c.what;
    EXPECT_EQ(sPlaneGraph.rootCount[0], 3) << c.what;
    if (!c.designChanged) {
      EXPECT_TRUE(zPlaneGraph.valid) << c.what;
      EXPECT_TRUE(zPlaneGraph.polesEdited) << c.what;
      EXPECT_EQ(zPlaneGraph.rootReal[0][1], edited) << c.what;
    }
    zPlaneGraph.polesEdited = 0;
  }
  // With the z-plane edits shown and a design the build refuses, a new s-plane window stays
  // unshown.
  m->FilImp->userClickItem(4);
  m->IplaneClick(m);
  ASSERT_TRUE(IsOpen(GZplane));
  m->FilImp->userClickItem(0);
  GSplane->userClose();
  PrepareResultWindow();
  ASSERT_EQ(GSplane, nullptr);
  zPlaneGraph.polesEdited = 1;
  filterOrder = 25;
  sPlaneGraph.valid = workingFunction.valid = 0;
  morvane::ClearErrorBoxReports();
  m->IplaneClick(m);
  EXPECT_FALSE(boxes().empty());
  ASSERT_NE(GSplane, nullptr);
  EXPECT_FALSE(GSplane->Visible());
  EXPECT_EQ(paintingBusy, 0);
  filterOrder = 3;
}

}  // namespace
