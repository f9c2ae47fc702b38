// A stand-in for the main window with every control the start-up code reaches, named and of
// the kind the main window's control list gives, built by the form builder. Its start
// handlers record that they ran and whether control events were suppressed at the time.
#pragma once

#include <string>
#include <vector>

#include "app/designvalues.h"
#include "gui/formbuilder.h"
#include "gui/gui.h"

namespace morvane::test {

// A form that builds itself in its constructor: it gathers one ControlRow per control, hands the
// rows to BuildControls, then sizes the grids. The name tables at the bottom drive this, since a
// name listed there creates the control and also selects its items and handler through itemsOf,
// clickHandler and changeHandler. When one of the five wired controls fires, its handler goes
// through note, which appends to ran, so a test reads from ran both which handlers ran and in what
// order. The typed accessors find controls by name and therefore work only once BuildControls has
// run.
struct TStartupForm : TForm {
  explicit TStartupForm(TComponent* owner) : TForm(owner) {
    std::vector<ControlRow> rows;
    rows.push_back({.kind = TControlKind::GroupBox, .name = "Zbox", .bounds = {0, 0, 480, 212}});
    rows.push_back({.kind = TControlKind::GroupBox, .name = "OpAmpDef"});
    rows.push_back({.kind = TControlKind::Button, .name = "DrawActive"});
    // The name alone decides the rest of the row: "StopBand" gets three items and a click handler,
    // while "Custom" gets the six plain items and an empty handler.
    for (const char* n : kRadios) {
      std::vector<std::string> items = itemsOf(n);
      rows.push_back({.kind = TControlKind::RadioGroup, .name = n, .items = items,
                      .onClick = clickHandler(n)});
    }
    for (const char* n : kChecks) rows.push_back({.kind = TControlKind::CheckBox, .name = n});
    for (const char* n : kEdits)
      rows.push_back({.kind = TControlKind::Edit, .name = n, .onChange = changeHandler(n)});
    rows.push_back({.kind = TControlKind::StringGrid, .name = "MagGrid", .bounds = {0, 0, 200, 120}});
    for (const char* n : {"ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"})
      rows.push_back({.kind = TControlKind::StringGrid, .name = n, .parent = "Zbox",
                      .bounds = {0, 0, 320, 120}});
    // The grids are sized after this call because grid() looks them up among the form's
    // components. The vector ran is already constructed when the constructor body starts, so a
    // handler that fires during building can append to it.
    BuildControls(this, rows);
    grid("MagGrid").setColCount(2);
    grid("MagGrid").setRowCount(4);
    for (const char* n : {"ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"}) {
      grid(n).setColCount(3);
      grid(n).setRowCount(4);
    }
    // This must follow the loop, which gives all four impedance grids three columns and would
    // otherwise set this one back from five to three.
    grid("ZgridTrnRS").setColCount(5);
  }

  // The name must belong to a control of the requested kind. The result of the cast is
  // dereferenced without a check, so a misspelt name or a name of another kind means dereferencing
  // a null pointer. The three accessors below have the same precondition.
  TStringGrid& grid(const std::string& n) { return *dynamic_cast<TStringGrid*>(FindComponent(n)); }
  TEdit& edit(const std::string& n) { return *dynamic_cast<TEdit*>(FindComponent(n)); }
  TCheckBox& check(const std::string& n) { return *dynamic_cast<TCheckBox*>(FindComponent(n)); }
  TRadioGroup& radio(const std::string& n) { return *dynamic_cast<TRadioGroup*>(FindComponent(n)); }

  // The start handlers: name, and whether control events were suppressed.
  std::vector<std::string> ran;
  void FilImpClick(TObject*) { note("FilImp"); }
  void StopBandClick(TObject*) { note("StopBand"); }
  void F1Change(TObject*) { note("F1"); }
  void F2Change(TObject*) { note("F2"); }
  void F3Change(TObject*) { note("F3"); }

  // Every entry becomes a radio group. A new name gets the six plain items and no click handler
  // unless itemsOf or clickHandler also knows it.
  static constexpr const char* kRadios[] = {
      "FilType",   "HiLoPass",  "RadHz",     "Custom",    "FilImp",    "StopBand",  "BWcorners",
      "DipType",   "GausTrans", "Equirip",   "Equirip2",  "CosAlpha",  "Digital",   "IIRFIR",
      "FIRType",   "FIRopt",    "Syncor",    "ActType",   "SwitchType", "SwDigital", "SwFIRType",
      "SwFIRopt",  "Zquen",     "ETunits",   "Tquen",     "TxParSel",  "PhysType",  "Interp",
      "CusDef",    "CusType",   "ZdefCirRS", "ZdefCirRL", "ZdefTrnRS", "ZdefTrnRL", "XdefCirRS",
      "XdefCirRL", "XdefTrnRS", "XdefTrnRL"};
  static constexpr const char* kChecks[] = {
      "Logdef",     "StandardCut", "Asymmetric", "SetSource",  "SourceCmp",  "EvenOrder",
      "EvenPass",   "EvenStop",    "Equal",      "Equw",       "LinStop",    "BesEqui",
      "DelTime",    "DelEqui",     "RootRaise",  "DataTrans",  "DataTrans2", "DataTrans3",
      "Alias",      "Invarmod",    "SyncDroop",  "Acompyes",   "Afingain",   "Anofirst",
      "Anosecond",  "BTalt",       "NTeven",     "PosPart",    "Tcaps",      "HiLoStages",
      "HiLoApprox", "Oideal",      "Sfingain",   "Snofirst",   "SHiLoStages", "Lanalog",
      "SwAlias",    "MinCap",      "SwFir",      "SWideal",    "Qcomp",      "Voltage",
      "Current",    "Fshunt",      "Fseries",    "MinInd",     "ZigZag",     "ZigRes",
      "GenBias",    "ComplexCir",  "ETcomb",     "ETsegs",     "ETtheta",    "Tseries",
      "Tshunt",     "ETvolt",      "ETcur",      "Trn_Gen_Bias", "ComplexTrn", "ZtuneCir",
      "ZtuneTrn",   "MagTrZ",      "ZCirRScomp", "ZCirRLcomp", "ZTrnRScomp", "ZTrnRLcomp"};
  // Every entry becomes an edit. Only F1, F2 and F3 receive a change handler, so a change to F4,
  // for example, leaves nothing in ran.
  static constexpr const char* kEdits[] = {
      "Minf",    "Maxf",   "Mint",    "Maxt",    "Order",   "Ntaps",   "Nataps",  "OrderHi",
      "F1",      "F2",     "F3",      "F4",      "BWd",     "Dcen1",   "Dcen2",   "Dbw1",
      "Dbw2",    "Ripple", "RipRat",  "CutOffAtten", "Nequ", "Equdb",  "Ndel",    "Ndel2",
      "AlpCos",  "Frequency", "FIRtaps", "Again", "Arcon",  "Acomp",   "Orout",   "Orin",
      "Ocin",    "Ogain",  "Obw",     "Oslew",   "Oclip",   "Sgain",   "Sccon",   "Srate",
      "SWrout",  "SWrin",  "SWcin",   "SWgain",  "SWslew",  "SWclip",  "GenResistor",
      "LoadResistor", "Lqdef", "Cqdef", "ETRg",  "ETRl",    "ETVo",    "ETnull",  "DTnull",
      "ETSo",    "ETRo",   "ETGo",    "ETcq",    "ETcs",    "ETcp",    "ETlq",    "ETls",
      "ETlp",    "Strip_Thick", "Diel_Height", "TSY_Thick", "TSY_Height", "DataRate",
      "MagOrder", "MaxQ",  "MinQ",    "MagZ",    "Zeromin", "Zeromax", "ZorCirRS", "ZorCirRL",
      "ZorTrnRS", "ZorTrnRL", "GenResistorz", "LoadResistorz", "ETRgz", "ETRlz"};

 private:
  // The flag is read when the handler runs, not when the test looks at the result. A click on
  // FilImp gives "FilImp" normally and "FilImp (suppressed)" while control events are suppressed.
  void note(const char* what) {
    ran.push_back(std::string(what) + (suppressControlEvents ? " (suppressed)" : ""));
  }
  // It returns a pointer to a member function without an object, which is why it can be static. An
  // empty handler means that the control has nothing to call.
  static morvane::Handler<TObject*> clickHandler(const std::string& n) {
    if (n == "FilImp") return &TStartupForm::FilImpClick;
    if (n == "StopBand") return &TStartupForm::StopBandClick;
    return {};
  }
  static morvane::Handler<TObject*> changeHandler(const std::string& n) {
    if (n == "F1") return &TStartupForm::F1Change;
    if (n == "F2") return &TStartupForm::F2Change;
    if (n == "F3") return &TStartupForm::F3Change;
    return {};
  }
  // The items of the groups whose items the start-up reads; six plain items elsewhere.
  static std::vector<std::string> itemsOf(const std::string& n) {
    // The order of the items matters to code that works with an index: counting from zero,
    // "Custom" is 7 and "Delay" is 10.
    if (n == "FilType")
      return {"Gaussian", "Bessel", "Butterworth", "Chebyshev I", "Chebyshev II", "Hourglass",
              "Elliptic", "Custom", "Raised Cos", "Matched", "Delay"};
    if (n == "HiLoPass")
      return {"Low Pass", "High Pass", "Diplexer 1", "Band Pass", "Band Stop", "Diplexer 2"};
    if (n == "RadHz") return {"Rad/Sec", "Hertz", "Dumb"};
    if (n == "StopBand") return {"Ratio", "Freq", "Atten (dB)"};
    if (n == "BWcorners") return {"Center Freq", "Corner Freqs"};
    if (n == "FilImp") return {"Passive", "Tx Line", "Active", "Sw Cap", "Digital"};
    // A search that may only match at position 0 is a prefix test, so ZdefCirRS, ZdefCirRL,
    // ZdefTrnRS and ZdefTrnRL share these four items. The Xdef groups are matched the same way.
    if (n.rfind("Zdef", 0) == 0) return {"Polar", "Cartesian", "Parallel", "Real"};
    if (n.rfind("Xdef", 0) == 0) return {"Reac", "Ind", "Cap"};
    return {"a", "b", "c", "d", "e", "f"};
  }
};

}  // namespace morvane::test
