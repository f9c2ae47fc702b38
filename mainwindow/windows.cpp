/*
 * Manages the main window's secondary windows through holder pointers that may be null. A command
 * that opens a result window first runs the preparation, which releases hidden windows and reports
 * whether a result window is still showing, then passes that answer to the placement; both steps
 * share the cascade index and origin. The same holders serve the restyling on resize, the marks
 * that reset `valid` flags when the design changes, and the repaint list. Marks and list are
 * installed as callbacks and look the holders up each time they run.
 */
#include "mainwindow/windows.h"

#include <vector>

#include "active/actcir.h"
#include "app/aboutpage.h"
#include "app/designchange.h"
#include "app/errorbox.h"
#include "app/startup.h"
#include "graphs/freqgraf.h"
#include "graphs/limits.h"
#include "graphs/timegraf.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "settings/repaint.h"

namespace {

// Holder index in TMain::activeWindows of active codes 0..7 (Thomas 1, Thomas 2, Positive
// SAB, Negative SAB, Parallel Biquads, GIC Biquad, Akerberg-Mossberg, Leap Frog).
constexpr int kActiveHolderOfCode[8] = {4, 5, 6, 0, 2, 3, 1, 7};

// Codes in the order the release and the restyling visit the active family.
constexpr int kReleaseOrder[] = {0, 1, 3, 2, 5, 4, 6, 7, 10, 11, 12};
// This order and the release order list the same eleven codes, 0 to 7 and 10 to 12, with 4 and 5
// swapped. The loops over them dereference the result of ActiveWindowHolder without a test, so a
// code it answers with nullptr, such as 8 or 9, must not be added.
constexpr int kRestyleOrder[] = {0, 1, 3, 2, 4, 5, 6, 7, 10, 11, 12};

// Takes the holder itself by reference, not a copy of the pointer, so that the release can empty
// it; an empty holder or a visible window is left as it is.
template <class W>
void releaseIfHidden(W*& w) {
  if (w != nullptr && !w->Visible()) ReleaseUnlessPermanent(w);
}

template <class W>
void restyle(W* w, TFormStyle style) {
  if (w != nullptr) w->setFormStyle(style);
}

template <class F>
void forEachAnalysisWindow(TMain& m, F&& f) {
  f(m.continuousFreqWindow);
  f(m.continuousTimeWindow);
  f(m.discreteFreqWindow);
  f(m.discreteTimeWindow);
  f(GZfunc);
  f(GZplane);
  f(m.reflectionPlaneWindow);
  f(m.reflectionFreqWindow);
  f(GSplane);
  f(GSfunc);
}

}  // namespace

bool IsOpen(const TForm* w) { return w != nullptr && w->Visible(); }

TCirAct** ActiveWindowHolder(TMain& main, int code) {
  // Active codes go through the table because the holders are not in code order: code 3 gives
  // activeWindows[0] and code 0 gives activeWindows[4]. Switched-capacitor codes are a plain
  // offset, so code 12 gives switchedCapWindows[2].
  if (code >= implementationCode(ImplementationCode::Thomas1) &&
      code <= implementationCode(ImplementationCode::LeapFrog))
    return &main.activeWindows[kActiveHolderOfCode[code]];
  if (code >= implementationCode(ImplementationCode::SwitchedCascade) &&
      code <= implementationCode(ImplementationCode::SwitchedLadder))
    return &main.switchedCapWindows[code - implementationCode(ImplementationCode::SwitchedCascade)];
  return nullptr;
}

void ReleaseHiddenWindows() {
  if (Main == nullptr) return;
  TMain& m = *Main;
  forEachAnalysisWindow(m, [](auto*& w) { releaseIfHidden(w); });
  // A circuit window's own response windows go when they are hidden, whether or not the
  // circuit window stays.
  const auto releaseWithChildren = [](auto*& w) {
    if (w == nullptr) return;
    // The response windows go before the circuit window, because their holders are its members and
    // cannot be reached once it has been released.
    releaseIfHidden(w->frequencyWindow);
    releaseIfHidden(w->timeWindow);
    releaseIfHidden(w);
  };
  for (TCirDraw*& w : m.passiveWindows) releaseWithChildren(w);
  for (TCirTline*& w : m.txLineWindows) releaseWithChildren(w);
  for (int code : kReleaseOrder) {
    TCirAct*& w = *ActiveWindowHolder(m, code);
    if (w == nullptr) continue;
    releaseIfHidden(w->zinWindow);
    releaseIfHidden(w->frequencyWindow);
    releaseIfHidden(w->timeWindow);
    releaseIfHidden(w->functionWindow);
    releaseIfHidden(w);
  }
  releaseIfHidden(ColorPage);
  releaseIfHidden(AboutPage);
  releaseIfHidden(PartsForm);
}

void CascadeOrigin() {
  // The origin moves only at index 0, so a cascade in progress keeps one straight diagonal. On a
  // screen 1080 pixels high, a main window whose top is at 300, less than 540, gives the home
  // position; a top at 600 gives the screen corner.
  if (cascadeIndex != 0 || Main == nullptr) return;
  if (Main->Top() < Screen->Height() / 2) {
    cascadeOriginX = cascadeHomeX;
    cascadeOriginY = cascadeHomeY;
  } else {
    cascadeOriginX = cascadeOriginY = 0;
  }
}

bool PrepareResultWindow() {
  ReleaseHiddenWindows();
  CascadeOrigin();
  if (Main == nullptr) return false;
  TMain& m = *Main;
  bool any = false;
  forEachAnalysisWindow(m, [&any](auto* w) { any = any || IsOpen(w); });
  for (const TForm* w : m.passiveWindows) any = any || IsOpen(w);
  for (const TForm* w : m.txLineWindows) any = any || IsOpen(w);
  for (const TForm* w : m.activeWindows) any = any || IsOpen(w);
  for (const TForm* w : m.switchedCapWindows) any = any || IsOpen(w);
  return any;
}

void PlaceResultWindow(TForm* w, bool anyVisible, bool restartNearBottom) {
  if (w == nullptr || w->Visible()) return;
  // A count of zero or less becomes 1, which avoids a modulo by zero and puts each window at the
  // origin. With a count of 5, index 4 wraps to 0; with no result window showing, the index
  // restarts at 0 whatever it was.
  const int count = cascadeCount > 0 ? cascadeCount : 1;
  cascadeIndex = anyVisible ? (cascadeIndex + 1) % count : 0;
  w->setBounds(cascadeOriginX + cascadeIndex * cascadeStep,
               cascadeOriginY + cascadeIndex * cascadeStep, resultWindowWidth,
               resultWindowHeight);
  w->setWindowState(wsNormal);
  // On a screen 1080 pixels high a top of 1060 or more resets the index. The next window then
  // takes index 1 if others are showing, and the next CascadeOrigin call can choose the origin
  // anew.
  if (restartNearBottom && w->Top() >= Screen->Height() - 20) cascadeIndex = 0;
}

TFormStyle SecondaryWindowStyle(const TMain& main) {
  return main.WindowState() == wsMaximized ? fsNormal : fsStayOnTop;
}

bool SecondaryWindowsRestyled(const TMain& main) { return main.secondaryWindowsRestyled; }

void RestyleSecondaryWindows(const TMain& main) {
  const TFormStyle style = SecondaryWindowStyle(main);
  restyle(AboutPage, style);
  restyle(AddZeros, style);
  restyle(ColorPage, style);
  restyle(Error, style);
  restyle(Initialize, style);
  restyle(Limits, style);
  restyle(PartsForm, style);
  for (TForm* w : std::initializer_list<TForm*>{
           main.continuousFreqWindow, main.continuousTimeWindow, GSplane, GSfunc,
           main.discreteFreqWindow, main.discreteTimeWindow, GZplane, main.reflectionPlaneWindow,
           GZfunc, main.reflectionFreqWindow})
    restyle(w, style);
  const auto restyleWithChildren = [style](auto* w) {
    if (w == nullptr) return;
    restyle(w, style);
    restyle(w->frequencyWindow, style);
    restyle(w->timeWindow, style);
  };
  for (TCirDraw* w : main.passiveWindows) restyleWithChildren(w);
  for (TCirTline* w : main.txLineWindows) restyleWithChildren(w);
  // The cast is needed only because ActiveWindowHolder takes a non-const TMain; the loop reads the
  // holders and changes none.
  TMain& m = const_cast<TMain&>(main);
  for (int code : kRestyleOrder) {
    TCirAct* w = *ActiveWindowHolder(m, code);
    if (w == nullptr) continue;
    restyle(w, style);
    restyle(w->zinWindow, style);
    restyle(w->frequencyWindow, style);
    restyle(w->timeWindow, style);
    restyle(w->functionWindow, style);
  }
}

void TMain::FormResize(TObject*) {
  // Resizes before the window is shown or during startup are ignored, so the flag set below
  // records only a restyling that really ran.
  if (!Visible() || startupInProgress) return;
  RestyleSecondaryWindows(*this);
  secondaryWindowsRestyled = true;
}

// ---- the marks the windows add to the design-change invalidators ----

namespace {

template <class W>
void clearShown(W* w) {
  if (w != nullptr) w->graph.valid = 0;
}

template <class W>
void clearBoth(W* w) {
  if (w != nullptr) w->graph.valid = w->baseGraph.valid = 0;
}

void clearFunctionCopies(TGZfunc* w) {
  if (w == nullptr) return;
  for (poly2l* f : {&w->transferFunction, &w->discreteFunctionCopy, &w->transferFunction2}) f->valid = 0;
  for (polyml* set : {&w->standardSet, &w->cascadeSet, &w->parallelSet, &w->spareCascadeSet,
                      &w->spareParallelSet})
    set->valid = 0;
}

void clearCircuits(TCirAct* w) {
  if (w == nullptr) return;
  w->shownCircuit.valid = w->analysisCircuit.valid = 0;
}

void clearImpedance(TCirAct* w) {
  if (w == nullptr || w->zinWindow == nullptr) return;
  w->zinWindow->graph.valid = w->zinWindow->baseGraph.valid = 0;
}

// The line realisations that follow the design (the others hold the window's own views).
constexpr int kDesignLines[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 13, 14, 17, 18};

// Marks run after they have been installed, so Main is tested at each run and not at installation.
template <class F>
void whileMain(F&& f) {
  if (Main != nullptr) f(*Main);
}

}  // namespace

void InstallWindowMarks() {
  // Without this flag a second call would hand each mark to the invalidators again.
  static bool installed = false;
  if (installed) return;
  installed = true;
  AddWindowMarks(MarkFamily::Frequency, [] {
    whileMain([](TMain& m) {
      clearShown(m.continuousFreqWindow);
      clearShown(m.discreteFreqWindow);
      clearShown(m.reflectionFreqWindow);
    });
  });
  AddWindowMarks(MarkFamily::Time, [] {
    whileMain([](TMain& m) {
      clearShown(m.continuousTimeWindow);
      clearShown(m.discreteTimeWindow);
    });
  });
  AddWindowMarks(MarkFamily::Digital, [] {
    whileMain([](TMain& m) {
      clearShown(m.discreteFreqWindow);
      clearShown(m.discreteTimeWindow);
    });
    clearBoth(GZplane);
    clearFunctionCopies(GZfunc);
  });
  // The reflection pole-zero window keeps its own records: a design change re-counts its
  // roots, a class change alone refills it.
  AddWindowMarks(MarkFamily::PoleZero, [] {
    clearBoth(GZplane);
    whileMain([](TMain& m) {
      if (TGSplane* w = m.reflectionPlaneWindow) {
        clearBoth(w);
        w->graph.setsChanged = 0;
      }
    });
  });
  AddWindowMarks(MarkFamily::ClassChange, [] {
    whileMain([](TMain& m) { clearShown(m.reflectionPlaneWindow); });
  });
  AddWindowMarks(MarkFamily::Active, [] {
    whileMain([](TMain& m) {
      for (TCirAct* w : m.activeWindows) clearCircuits(w);
    });
  });
  AddWindowMarks(MarkFamily::SwitchedCap, [] {
    whileMain([](TMain& m) {
      for (TCirAct* w : m.switchedCapWindows) clearCircuits(w);
    });
  });
  AddWindowMarks(MarkFamily::TxLine, [] {
    whileMain([](TMain& m) {
      for (TCirTline* w : m.txLineWindows)
        if (w != nullptr)
          for (int k : kDesignLines) w->lineVariants[k].valid = 0;
    });
  });
  AddWindowMarks(MarkFamily::ActiveFreqGraphs, [] {
    whileMain([](TMain& m) {
      // This family clears the impedance graphs of both groups of windows, while the
      // switched-capacitor family below clears only its own.
      for (TCirAct* w : m.activeWindows) clearImpedance(w);
      for (TCirAct* w : m.switchedCapWindows) clearImpedance(w);
    });
  });
  AddWindowMarks(MarkFamily::SwitchedCapFreqGraphs, [] {
    whileMain([](TMain& m) {
      for (TCirAct* w : m.switchedCapWindows) clearImpedance(w);
    });
  });
}

// ---- the windows a colour change repaints ----

namespace {

// The circuit windows by their filter numbers first, the analysis windows, the frame's
// pages, the active and switched-capacitor windows with their impedance graphs, the main
// window. Frozen copies, the transfer-function windows and the colour page are not visited.
std::vector<RepaintVisit> repaintVisits(TMain& m) {
  std::vector<RepaintVisit> v;
  for (TCirDraw* w : m.passiveWindows) v.push_back({w});
  for (TCirTline* w : m.txLineWindows) v.push_back({w});
  for (TForm* w : std::initializer_list<TForm*>{
           m.continuousFreqWindow, m.discreteFreqWindow, m.discreteTimeWindow, GZplane,
           m.continuousTimeWindow, GSplane, m.reflectionFreqWindow, m.reflectionPlaneWindow,
           AboutPage, Initialize, AddZeros, PartsForm})
    v.push_back({w});
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) {
    TCirAct* w = *ActiveWindowHolder(m, code);
    // Empty holders stay in the list as null entries, so w must be tested before its zinWindow is
    // read.
    v.push_back({w, w != nullptr ? w->zinWindow : nullptr});
  }
  v.push_back({&m, nullptr, true});
  return v;
}

}  // namespace

void InstallRepaintList() {
  // The list is built on each call, so it follows windows opened or released since installation.
  SetRepaintList([]() -> std::vector<RepaintVisit> {
    if (Main == nullptr) return {};
    return repaintVisits(*Main);
  });
}
