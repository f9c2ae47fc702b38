#pragma once
// The passive Circuits command run as a user runs it, and every circuit its windows show
// held against the design it was built from: the circuit's own response, with the plain
// divider of its own terminations taken out, against the working function.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitwindows/passivewindow.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "passive/analysis.h"
#include "tests/mainwindow/command_fixture.h"

namespace realisation {

// One design as the main window's controls hold it.
struct Design {
  int type = 2;              // the "Filter Type" item
  std::string cls = "Low Pass";
  int order = 3;
  double ratio = 1.0;        // Rs / RL, RL = 50 ohms; 0 is an ideal source
  char sources = 'B';        // 'V', 'I' or 'B' (both boxes ticked)
  bool minInductors = false, zigZag = false, evenOrderMod = false;
  bool modPass = true;  // "Mod Pass" of an even-order Elliptic with "Even Order Mod"
  std::string expect = "shown";  // or the first line of the box that refuses it
  // A Custom (type 7) "Act S" function as its memos hold it, one coefficient a line,
  // highest power first.
  std::string numerator = "", denominator = "";
};

inline std::string Describe(const Design& d) {
  std::ostringstream s;
  s << "type " << d.type << " " << d.cls << " n " << d.order << " Rs/RL " << d.ratio << " src " << d.sources
    << (d.minInductors ? " minL" : "") << (d.zigZag ? " zigzag" : "") << (d.evenOrderMod ? " evenmod" : "") << (d.modPass ? "" : " nomodpass");
  return s.str();
}

class Fixture : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    if (HasFatalFailure()) return;
    setMode(passiveMode);
  }

  void tick(TCheckBox* box, bool on) {
    if (box->Checked() != on) box->userClick();
  }

  // The controls of the design, set as a user sets them, then the Circuits command.
  void run(const Design& d, double loadOhms = 50.0) {
    for (TCirDraw* w : m->passiveWindows)
      if (w != nullptr) w->Close();
    for (auto& array : circuitSlots)
      for (circuit& c : array) c.clear();
    morvane::ClearErrorBoxReports();
    m->FilType->userClickItem(d.type);
    m->HiLoPass->userClickItem(m->HiLoPass->Items()->IndexOf(d.cls));
    if (d.type == 7) {
      m->CusDef->userClickItem(1);   // "Act S"
      m->CusType->userClickItem(0);  // "Poly"
      m->CusNum->userTextEdited(d.numerator);
      m->CusDen->userTextEdited(d.denominator);
    }
    if (m->Order->Visible() || d.type != 7) type(m->Order, std::to_string(d.order));
    type(m->F1, "1000");
    if (m->F2->Visible()) type(m->F2, "500");
    if (m->F3->Visible()) type(m->F3, "1.5");
    if (m->Ripple->Visible()) type(m->Ripple, "0.5");
    std::ostringstream rs, rl;
    rs.precision(17);
    rl.precision(17);
    rs << d.ratio * loadOhms;
    rl << loadOhms;
    type(m->GenResistor, rs.str());
    type(m->LoadResistor, rl.str());
    tick(m->Voltage, d.sources != 'I');
    tick(m->Current, d.sources != 'V');
    tick(m->Fshunt, true);
    tick(m->Fseries, true);
    tick(m->MinInd, d.minInductors);
    if (m->ZigZag->Visible() || !d.zigZag) tick(m->ZigZag, d.zigZag);
    if (m->EvenOrder->Visible() || !d.evenOrderMod) tick(m->EvenOrder, d.evenOrderMod);
    if (m->EvenPass->Visible()) tick(m->EvenPass, d.modPass);
    m->DrawCircuit->userClick();
  }

  std::vector<TCirDraw*> openWindows() const {
    std::vector<TCirDraw*> out;
    for (TCirDraw* w : m->passiveWindows)
      if (w != nullptr && w->Visible()) out.push_back(w);
    return out;
  }
};

// The working function at s = j w, w in rad/s.
inline complexl Designed(long double w) { return workingCascade.valueAt(complexl(0.0L, w)); }

// The plain divider of a record's terminations: what the circuit's response is over the
// working function (RL/(Rs + RL) for a voltage source, Rs/(Rs + RL) for a current source,
// 1 for an ideal one).
inline long double SourceBias(const circuit& c) {
  const long double rs = c.sourceOhms + c.balancedSourceResistance, rl = c.loadOhms;
  if (rs == 0.0L) return 1.0L;
  return c.sourceKind == 'V' ? rl / (rs + rl) : rs / (rs + rl);
}

// About eight frequencies from a decade below the pass band to the stop band.
inline std::vector<long double> CheckFrequencies() {
  const long double c = passBandFrequency;
  std::vector<long double> f;
  if (bandPassClass || bandStopClass) {
    const long double half = passBandWidth / 2.0L;
    const long double lower = std::sqrt(half * half + c * c) - half, upper = lower + passBandWidth;
    for (long double x : {lower / 10.0L, lower / 2.0L, lower, std::sqrt(lower * c), c, std::sqrt(upper * c), upper,
                          upper * 2.0L, upper * 10.0L})
      f.push_back(x);
  } else {
    for (long double x : {0.1L, 0.4L, 0.8L, 0.97L, 1.0L, 1.2L, 2.0L, 10.0L})
      f.push_back(highPassClass ? c / x : c * x);
  }
  return f;
}

// Where a record misses its design: empty when it realises it.
// A Custom function's ladder realises the typed shape at unit gain: `gain` is the typed
// function's gain at DC (1 for every other type).
inline std::string Misses(const circuit& c, long double relative, long double designSource, long double designLoad,
                          long double gain = 1.0L) {
  std::ostringstream why;
  const int n = std::min(c.elementCount, circuit::maxElements);
  for (int i = 1; i <= n; ++i) {
    const bool arm = c.kind[i] == 3;
    for (long double v : arm ? std::vector<long double>{c.resonatorL[i], c.resonatorC[i]}
                             : std::vector<long double>{c.value[i]}) {
      const bool needsValue = c.kind[i] <= 2;
      if (!std::isfinite(v) || v < 0.0L || (needsValue && !arm && v == 0.0L))
        why << "element " << i << " kind " << int(c.kind[i]) << " value " << double(v) << "; ";
    }
  }
  const long double source = c.sourceOhms + c.balancedSourceResistance;
  if (designSource >= 0.0L && std::fabs(source - designSource) > 1e-9L * designSource)
    why << "source " << double(source) << " for " << double(designSource) << "; ";
  if (std::fabs(c.loadOhms - designLoad) > 1e-9L * designLoad)
    why << "load " << double(c.loadOhms) << " for " << double(designLoad) << "; ";
  circuit ideal = c;
  ideal.resistiveAnalysis = 1;  // lossless, at the resistive terminations
  const long double bias = SourceBias(c);
  for (long double w : CheckFrequencies()) {
    const long double got = Abs(CircuitResponseAt(ideal, ideal, ideal, w)) / bias;
    const long double want = Abs(Designed(w)) / gain;
    const bool ok = want > 1e-5L ? std::fabs(got - want) <= relative * want : std::fabs(got - want) <= 1e-12L;
    if (!ok) why << "w " << double(w) << ": " << double(got) << " for " << double(want) << " (" << double(got / want - 1.0L) << "); ";
  }
  return why.str();
}

}  // namespace realisation
