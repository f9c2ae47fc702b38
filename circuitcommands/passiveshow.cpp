// The passive and line circuit windows of one filter number: filled from the circuit
// slots, placed in the cascade, captioned and shown.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/startup.h"
#include "circuitwindows/circuitframe.h"
#include "circuitwindows/linecontrols.h"
#include "circuitwindows/passivewindow.h"
#include "app/errorbox.h"
#include "app/plainnumbers.h"
#include "lines/medium.h"
#include "circuitcommands/passiveshow.h"
#include "circuitcommands/windowfront.h"

namespace {

// A hidden window takes the next place of the cascade, at the result windows' size.
void PlaceInCascade(TForm* w) {
  if (w->Visible()) return;
  w->setBounds(cascadeOriginX + cascadeIndex * cascadeStep, cascadeOriginY + cascadeIndex * cascadeStep,
               resultWindowWidth > 0 ? resultWindowWidth : w->Width(),
               resultWindowHeight > 0 ? resultWindowHeight : w->Height());
  w->setWindowState(wsNormal);
  cascadeIndex = (cascadeIndex + 1) % std::max(cascadeCount, 1);
}

// Brought forward without a paint of its own (focused unless a re-run refills it), its
// netlist and response windows refilled, then painted once with its new circuit.
template <class Window>
void BringForwardAndPaint(Window* w, bool refreshing) {
  const designflag savedFocus = focusResultWindows;
  focusResultWindows = refreshing ? 0 : 1;
  commandsteps::BringForward(w, false);
  focusResultWindows = savedFocus;
  w->refreshNetlist();
  w->refreshResponseWindows();
  w->Repaint();
}

}  // namespace

void ShowPassiveCircuitWindow(TCirDraw* w, bool previousValid, int position, int n) {
  const bool savedBusy = paintingBusy;
  paintingBusy = true;
  w->refill(n, SlotReadingInForce());
  if (!w->records[8].valid && w->Reso->Checked()) w->Reso->setChecked(false);
  PlaceInCascade(w);
  w->Reso->setVisible(w->records[7].valid != 0);
  w->fitToDrawing();
  char caption[32];
  std::snprintf(caption, sizeof caption, "Passive Filter %d", position);
  w->setCaption(caption);
  paintingBusy = false;
  (void)previousValid;
  BringForwardAndPaint(w, circuitSlots[0][1].lineFlag != 0);
  paintingBusy = savedBusy;
}

void ShowTxLineCircuitWindow(TCirTline* w, bool previousValid, int position, int n) {
  const unsigned char refresh = w->lineVariants[1].lineFlag;
  w->refill(n, SlotReadingInForce());
  w->lineVariants[1].lineFlag = refresh;
  PlaceInCascade(w);
  // A balanced line needs two conductors over the ground: not on stripline or microstrip.
  const bool oneConductor = CurrentSubstrate().lineKind != lineKindRglc;
  if (oneConductor) w->Balance->setChecked(false);
  w->Balance->setVisible(!oneConductor);
  w->fitToDrawing();
  char caption[40];
  std::snprintf(caption, sizeof caption, "Transmission Line Filter %d", position);
  w->setCaption(caption);
  const bool savedBusy = paintingBusy;
  paintingBusy = false;
  (void)previousValid;
  BringForwardAndPaint(w, refresh != 0);
  paintingBusy = savedBusy;
}

namespace {

// Why a line of strip width `width` cannot be built on the medium, the schematic's reading
// of "Wid = Invalid"; empty when it can (or the line has no geometry).
std::string WidthRefusal(long double width, const substrate& medium) {
  if (width == 0.0L) return "";
  const long double thick = medium.thickness;
  if (width < 0.0L) return "no strip width on this substrate gives that impedance";
  if (thick != 0.0L && width <= thick / 2.0L) return "its strip would be narrower than half the conductor thickness";
  if (thick != 0.0L && width >= 1000000.0L * thick) return "its strip would be a million times the conductor thickness";
  if (thick == 0.0L && width >= 1.0L) return "its strip would be a metre wide or more";
  return "";
}

}  // namespace

std::optional<LineWidthBox> InvalidLineWidth(const transline& t, int position) {
  char line1[96];
  const auto box = [&](const char* what, int k, long double z0, const std::string& why) {
    std::snprintf(line1, sizeof line1, "Transmission Line Filter %d, %s %d: Zo = %.6Lg Ohm", position, what, k, z0);
    return LineWidthBox{"Wid = Invalid", line1, why};
  };
  const int n = std::clamp(t.positionCount, 0, transline::maxPositions);
  for (int k = 0; k <= n; ++k) {
    const tseg& s = t.segments[k];
    if (s.length != 0.0L || s.seriesElement) {
      const std::string why = WidthRefusal(s.width, t.medium);
      if (!why.empty()) return box("segment", k, s.z0, why);
    }
    for (int v = 0; v < transline::variantCount && k >= 1; ++v) {
      const tstub& stub = t.stubs[v][k];
      if (!stub.present) continue;
      const std::string why = WidthRefusal(stub.width, t.medium);
      if (!why.empty()) return box("stub", k, stub.z0, why);
    }
  }
  return std::nullopt;
}
