/*
 * Copies the design's global values and the window's tick boxes into plain records, so that the
 * checks can run without touching the controls. Both readers look at `lineRequest` first and take
 * the line or the lumped panel's boxes and resistances accordingly, so it must be set before they
 * are called. They change nothing and show no box.
 */
#include "mainwindow/passivecheckreaders.h"

#include "app/designvalues.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"

namespace {

using morvane::handlers::checkedAndShown;
using morvane::handlers::Shown;

// Not the opposite of checkedAndShown: a missing or hidden box gives false here too, so a check
// can tell "offered but not ticked" from "not offered".
bool shownUnticked(const TCheckBox* b) { return b != nullptr && Shown(b) && !b->Checked(); }
bool ticked(const TCheckBox* b) { return b != nullptr && b->Checked(); }

}  // namespace

PassiveCheckState ReadPassiveCheckState(TMain& m) {
  PassiveCheckState s;
  s.lineMode = lineRequest != 0;
  s.diplexer1 = diplexer1Class != 0;
  s.diplexer2 = diplexer2Class != 0;
  s.dipTypeItem = m.DipType != nullptr ? m.DipType->ItemIndex() : 0;
  s.lowPass = lowPassClass != 0;
  s.highPass = highPassClass != 0;
  s.bandPass = bandPassClass != 0;
  s.bandStop = bandStopClass != 0;
  s.passiveMode = passiveMode != 0;
  s.hertzUnits = hertzUnits != 0;
  s.filterType = filterType;
  s.filterOrder = filterOrder;
  s.filterOrderHi = filterOrderHi;
  s.evenOrderModification = evenOrderModification != 0;
  // `lineMode` has to be filled before this point, since it picks the panel for these four ticks
  // and for the resistances below.
  s.voltage = ticked(s.lineMode ? m.ETvolt : m.Voltage);
  s.current = ticked(s.lineMode ? m.ETcur : m.Current);
  s.shunt = ticked(s.lineMode ? m.Tshunt : m.Fshunt);
  s.series = ticked(s.lineMode ? m.Tseries : m.Fseries);
  s.zigZagOn = checkedAndShown(m.ZigZag);
  s.evenStopShownUnticked = shownUnticked(m.EvenStop);
  s.evenPassShownUnticked = shownUnticked(m.EvenPass);
  s.sourceCompOn = checkedAndShown(m.SourceCmp);
  s.sourceCompShownUnticked = shownUnticked(m.SourceCmp);
  s.asymmetricOn = checkedAndShown(m.Asymmetric);
  s.lumpedSource = sourceResistance;
  s.lumpedLoad = loadResistance;
  // The cast gives both branches one type, long double; the lumped pair above is recorded whatever
  // the mode.
  s.source = s.lineMode ? lineSourceResistance : static_cast<long double>(sourceResistance);
  s.load = s.lineMode ? lineLoadResistance : static_cast<long double>(loadResistance);
  s.aliasFrequency = lineAliasFrequency;
  // While the command holds mapped band edges, the tests read the user's.
  s.passBandFrequency = lineEdgesMapped ? userCentre : passBandFrequency;
  s.upperBandEdge = lineEdgesMapped ? static_cast<double>(savedUpperBandEdge) : upperBandEdge;
  s.secondUpperEdge = secondUpperEdge;
  return s;
}

NoCircuitsState ReadNoCircuitsState(TMain& m) {
  NoCircuitsState s;
  const bool line = lineRequest != 0;
  s.filterType = filterType;
  // Only an exact 0 counts as a zero source; a very small resistance does not.
  s.sourceZero = (line ? lineSourceResistance : static_cast<long double>(sourceResistance)) == 0.0L;
  s.series = ticked(line ? m.Tseries : m.Fseries);
  s.shunt = ticked(line ? m.Tshunt : m.Fshunt);
  s.evenOrderModification = evenOrderModification != 0;
  s.filterOrder = filterOrder;
  s.evenOrderShownUnticked = shownUnticked(m.EvenOrder);
  return s;
}
