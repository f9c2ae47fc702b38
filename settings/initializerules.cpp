// Which controls of the initial-settings page are shown for the response type, class and
// implementation chosen on it, how they are stacked and labelled, and the impedance box of
// the complex terminations. The rules read and write the page's controls only.
#include <algorithm>
#include <functional>
#include <string>

#include "app/designvalues.h"
#include "app/startup.h"
#include "settings/initialize.h"

namespace {

// These are item indexes of the HiLoPass group. Their order matters: several tests use cls <=
// kClassHighPass to mean "not a band class", and that range also takes in -1, when nothing is
// selected.
constexpr int kClassLowPass = 0;
constexpr int kClassHighPass = 1;
constexpr int kClassDiplexer1 = 2;
constexpr int kClassBandPass = 3;
constexpr int kClassDiplexer2 = 5;

// An index of -1 or one past the end of the list gives an empty string, which matches none of the
// names compared below, so callers need no separate check.
std::string selectedText(TRadioGroup& g) {
  const int i = g.ItemIndex();
  return i >= 0 && i < g.Items()->Count() ? g.Items()->Strings(i) : std::string();
}

// The edit height the rows take (the page's own when the main window has set none).
void editHeight(TControl& c) {
  // The row height is a ceiling. With controlHeight 25, a 30-high edit becomes 24 and a 20-high
  // one stays at 20, so repeated calls change nothing further.
  if (controlHeight > 1) c.setHeight(std::min(controlHeight - 1, c.Height()));
}

// The control names that belong to one termination. The zdef group picks how the impedance is
// entered and xdef the reactance form; resistance is the edit tied to the impedance box, and
// panelResistance is the edit it takes its starting text from.
struct TerminationSet {
  const char* grid;
  const char* zdef;
  const char* xdef;
  const char* comp;
  const char* order;
  const char* resistance;
  const char* panelResistance;
  // Chooses between the Sourceztxt and Loadztxt labels.
  bool source;
  // True selects ZtuneCir and the passive redraw callback, false ZtuneTrn and the
  // transmission-line one.
  bool passive;
  const char* caption;
};
// Indexed directly by Termination, so the rows must stay in the order of that enumeration's
// values.
const TerminationSet kSets[4] = {
    {"ZgridCirRS", "ZdefCirRS", "XdefCirRS", "ZCirRScomp", "ZorCirRS", "GenResistorz",
     "GenResistor", true, true, "Passive Circuit Source Impedance"},
    {"ZgridCirRL", "ZdefCirRL", "XdefCirRL", "ZCirRLcomp", "ZorCirRL", "LoadResistorz",
     "LoadResistor", false, true, "Passive Circuit Load Impedance"},
    {"ZgridTrnRS", "ZdefTrnRS", "XdefTrnRS", "ZTrnRScomp", "ZorTrnRS", "ETRgz", "ETRg", true,
     false, "Transmission Line Source Impedance"},
    {"ZgridTrnRL", "ZdefTrnRL", "XdefTrnRL", "ZTrnRLcomp", "ZorTrnRL", "ETRlz", "ETRl", false,
     false, "Transmission Line Load Impedance"},
};
// Item indexes in the four zdef groups. Polar changes the grid headings and real shows the
// resistance edit; any other item takes its headings from the xdef group.
constexpr int kZdefPolar = 0;
constexpr int kZdefReal = 3;

}  // namespace

// ---- filter type, class and attributes ----

void TInitialize::UpdateFilterControls() {
  // Changing the class selection below can raise its click event. While this flag is set
  // HiLoPassClick returns at once, so it cannot call back into this function halfway through.
  suppressLayoutRefresh = 1;
  UpdateImplementationControls();
  TRadioGroup& types = control<TRadioGroup>("FilType");
  TRadioGroup& classes = control<TRadioGroup>("HiLoPass");
  const bool asymmetric = control<TCheckBox>("Asymmetric").Checked();
  // With no type selected the custom boxes and class group keep their state, but the rules further
  // down still run with an empty type name.
  if (types.ItemIndex() >= 0) {
    const std::string type = selectedText(types);
    // CusBox, Custom and MagBox form a chain in which each box reads the visibility just given to
    // the one before it, so these statements must keep their order. For example, type Custom with
    // CusDef item 1 and Custom item 1 shows all three.
    control("CusBox").setVisible(type == "Custom");
    control("Custom").setVisible(control("CusBox").Visible() &&
                                 control<TRadioGroup>("CusDef").ItemIndex() == 1);
    control("MagBox").setVisible(control("Custom").Visible() &&
                                 control<TRadioGroup>("Custom").ItemIndex() == 1);
    classes.setVisible(!control("Custom").Visible());
    control("SetSource").setVisible(asymmetric);
    control("SourceCmp").setVisible(!asymmetric);
    // The innermost visible box is raised last and ends up on top.
    for (const char* box : {"CusBox", "Custom", "MagBox"})
      if (control(box).Visible()) control(box).BringToFront();
    // These two types exist here as low pass only. The class is forced before cls is read below,
    // so the rest of the function already works with the low-pass value.
    if (type == "Matched" || type == "Delay") {
      classes.setItemIndex(kClassLowPass);
      classes.setEnabled(false);
    } else {
      classes.setEnabled(true);
    }
  }
  control<TLabel>("Ordertxt").setCaption(asymmetric ? "Order Lo" : "Order");
  // Starts from hidden. Of these controls, CosAlpha is turned on again below for raised cosine.
  for (const char* name : {"CosAlpha", "Deltxt1", "DelTime", "Parts1But", "Parts2But", "Parts3But", "Zeros"})
    control(name).setVisible(false);

  const std::string type = selectedText(types);
  const int cls = classes.ItemIndex();
  const bool diplexer = cls == kClassDiplexer1 || cls == kClassDiplexer2;
  // ZigZag needs both the band-pass class and one of these three types; ZigRes simply follows it.
  const bool zigzag = cls == kClassBandPass &&
                      (type == "Elliptic" || type == "Hourglass" || type == "Chebyshev II");
  control("ZigZag").setVisible(zigzag);
  if (zigzag) control("ZigZag").BringToFront();
  TRadioGroup& dip = control<TRadioGroup>("DipType");
  dip.setVisible(diplexer);
  if (diplexer) {
    // One group serves both diplexer classes, so its three items are relabelled in place. Class 2
    // gives HI/LO, BP 1, BP 2 and class 5 gives BP/BS, Triplexer 1, Triplexer 2. The group must
    // already hold three items.
    dip.setColumns(3);
    const bool first = cls == kClassDiplexer1;
    const char* items[3] = {first ? "HI/LO" : "BP/BS", first ? "BP 1" : "Triplexer 1",
                            first ? "BP 2" : "Triplexer 2"};
    for (int i = 0; i < 3; ++i) dip.Items()->setStrings(i, items[i]);
  }
  control("ZigRes").setVisible(control("ZigZag").Visible());

  // The response-type table.
  const bool gaussian = type == "Gaussian", bessel = type == "Bessel", delay = type == "Delay",
             matched = type == "Matched", raised = type == "Raised Cos";
  // The catch-all covers each type not named above, such as Elliptic or Custom, and also an empty
  // selection.
  const bool other = !gaussian && !bessel && !delay && !matched && !raised;
  control("LinStop").setVisible(bessel);
  control("BesEqui").setVisible(bessel);
  control("DelEqui").setVisible(delay);
  control("Ndel").setVisible(bessel);
  control("Ndel2").setVisible(delay || matched);
  control("Equirip").setVisible(bessel);
  control("Equirip2").setVisible(delay);
  control("Ndeltxt").setVisible(bessel || delay || matched);
  control("GausTrans").setVisible(gaussian);
  control("StopBand").setVisible(other);
  control("Equal").setVisible(other && !diplexer);
  for (const char* name : {"Ripple", "Rippletxt"}) control(name).setVisible(other);
  // F2 is hidden for Delay, Matched and Raised Cos. F3 is hidden for those and for Bessel as well.
  for (const char* name : {"F2", "F2txt"}) control(name).setVisible(gaussian || bessel || other);
  for (const char* name : {"F3", "F3txt"}) control(name).setVisible(gaussian || other);
  control("BWcorners").setVisible(gaussian || bessel || other);
  control("CosAlpha").setVisible(raised);
  for (const char* name : {"RootRaise", "DataTrans", "DataTrans2"}) control(name).setVisible(raised);
  control("DataTrans3").setVisible(false);

  // Another chain: Nequ reads Equal, set in the table above, its companions read Nequ, and the
  // Equdb labels read Equdb.
  control("Nequ").setVisible(control("Equal").Visible() && !dip.Visible());
  for (const char* name : {"Nequtxt", "Equw", "Equdb"}) control(name).setVisible(control("Nequ").Visible());
  for (const char* name : {"Equdbtxt", "Equdbtxt2"}) control(name).setVisible(control("Equdb").Visible());
  editHeight(control("Equdb"));
  // The table above may have just shown BWcorners, but it gives way whenever the BWd edit is in
  // use.
  if (control("BWd").Visible()) control("BWcorners").setVisible(false);
  setBWdCaption();
  // Must come after dip has been shown, because DipTypeClick tests that visibility before it
  // offers the second pair of bands. It also settles BWd and BWcorners again for the chosen
  // diplexer.
  if (dip.Visible()) DipTypeClick(this);
  editHeight(control("BWd"));
  suppressLayoutRefresh = 0;
}

void TInitialize::UpdateImplementationControls() {
  // Both tap edits start hidden so that the Order rule at the end sees the result for the current
  // implementation and not one left from an earlier choice.
  control("Nataps").setVisible(false);
  control("Ntaps").setVisible(false);
  // The branches compare item text, so the FilImp captions must match these strings exactly.
  const std::string imp = selectedText(control<TRadioGroup>("FilImp"));
  if (imp == "Active") {
    const int act = control<TRadioGroup>("ActType").ItemIndex();
    constexpr int posSab = 3, negSab = 4, parallel = 6;
    control("PosPart").setVisible(act == posSab || act == negSab);
    control("NTeven").setVisible(act == posSab);
    // Acompyes is settled first, then Acomp from it, then BTalt from Acomp. With item 4, ticking
    // the box shows Acomp and hides BTalt, and clearing it does the reverse. With item 6 BTalt
    // stays hidden either way.
    control("Acompyes").setVisible(act == negSab || act == parallel);
    control("Acomp").setVisible(control("Acompyes").Visible() && control<TCheckBox>("Acompyes").Checked());
    control("BTalt").setVisible(act == negSab && !control("Acomp").Visible());
    control("Acomptxt").setVisible(control("Acomp").Visible());
    control("HiLoApprox").setVisible(false);
    control("HiLoStages").setVisible(true);
  } else if (imp == "Sw Cap") {
    // The FIR form takes a tap count, so Nataps appears and the stage options disappear.
    const bool fir = control<TCheckBox>("SwFir").Checked();
    control("Nataps").setVisible(fir);
    control("Sgain").setVisible(true);
    control("Sgaintxt").setVisible(true);
    control("MinCap").setVisible(true);
    control("SHiLoStages").setVisible(!fir);
    if (fir) editHeight(control("Nataps"));
  } else if (imp == "Digital") {
    const bool fir = control<TRadioGroup>("IIRFIR").ItemIndex() == 1;
    control("Ntaps").setVisible(fir);
    if (fir) editHeight(control("Ntaps"));
  }
  // Order and the tap counts exclude each other: Order returns unless the switched-capacitor or
  // digital branch has just shown its tap edit.
  control("Order").setVisible(!control("Ntaps").Visible() && !control("Nataps").Visible());
  if (control("Order").Visible()) editHeight(control("Order"));
}

void TInitialize::applyPassBandCaptions() {
  const int cls = control<TRadioGroup>("HiLoPass").ItemIndex();
  const std::string type = selectedText(control<TRadioGroup>("FilType"));
  // Anything but item 1, including no selection, counts as entry by centre and width.
  const bool centre = control<TRadioGroup>("BWcorners").ItemIndex() != 1;
  TRadioGroup& dip = control<TRadioGroup>("DipType");
  TLabel& f1 = control<TLabel>("F1txt");
  TLabel& f2 = control<TLabel>("F2txt");
  // For low and high pass the type decides what the first frequency row means, and the BWcorners
  // choice is ignored.
  if (cls <= kClassHighPass) {
    f1.setCaption(type == "Matched" ? "Rise Time" : type == "Delay" ? "Delay Time" : "Pass Band Freq");
    f2.setCaption("Pass Band Width");
  } else if (centre) {
    f1.setCaption("Center Freq");
    // The inner width caption needs class 2 with the second diplexer item chosen and the group
    // visible; it pairs with "Outer Band Width" from setBWdCaption.
    f2.setCaption(cls == kClassDiplexer2 ? "Band Pass Width"
                  : cls == kClassDiplexer1 && dip.Visible() && dip.ItemIndex() == 1
                      ? "Inner Band Width"
                      : "Pass Band Width");
  } else if (cls == kClassDiplexer2) {
    f1.setCaption("Band Pass Lower");
    f2.setCaption("Band Pass Upper");
  } else {
    f1.setCaption("Lower Corner Freq");
    f2.setCaption("Upper Corner Freq");
  }
}

// Item 1 is the one caption that depends on the class: "Stop Band Freq" for low and high pass,
// "Stop Band Width" otherwise. With freqRowsOnly set, the ratio and attenuation captions are left
// alone. An item outside 0 to 2 changes nothing.
void TInitialize::applyStopBandCaptions(bool freqRowsOnly) {
  const int item = control<TRadioGroup>("StopBand").ItemIndex();
  const int cls = control<TRadioGroup>("HiLoPass").ItemIndex();
  TLabel& f3 = control<TLabel>("F3txt");
  if (item == 1)
    f3.setCaption(cls <= kClassHighPass ? "Stop Band Freq" : "Stop Band Width");
  else if (!freqRowsOnly && item == 0)
    f3.setCaption("Stop Band Ratio");
  else if (!freqRowsOnly && item == 2)
    f3.setCaption("Stop Band Atten");
}

// Depends on the diplexer item alone, so it must be called again whenever that item changes.
void TInitialize::setBWdCaption() {
  control<TLabel>("BWdtxt").setCaption(control<TRadioGroup>("DipType").ItemIndex() == 1
                                           ? "Outer Band Width"
                                           : "Band Stop Width");
}

void TInitialize::FilTypeClick(TObject*) {
  // The rules run first, so FormActivate starts with the controls already updated for the new
  // type.
  UpdateFilterControls();
  FormActivate(this);
}

void TInitialize::HiLoPassClick(TObject*) {
  // Set while UpdateFilterControls is running, which finishes the work itself.
  if (suppressLayoutRefresh) return;
  // Captions and diplexer edits are refreshed for the new class first. UpdateFilterControls comes
  // last because it shows or hides the diplexer group and then reruns DipTypeClick if that group
  // is visible.
  applyPassBandCaptions();
  if (control<TRadioGroup>("StopBand").ItemIndex() == 1) applyStopBandCaptions(true);
  DipTypeClick(this);
  control("BWcorners").setVisible(!control("BWd").Visible());
  setBWdCaption();
  UpdateFilterControls();
}

void TInitialize::BWcornersClick(TObject*) { applyPassBandCaptions(); }
void TInitialize::StopBandClick(TObject*) { applyStopBandCaptions(false); }

void TInitialize::DipTypeClick(TObject*) {
  const int cls = control<TRadioGroup>("HiLoPass").ItemIndex();
  TRadioGroup& dip = control<TRadioGroup>("DipType");
  const int item = dip.ItemIndex();
  const bool diplexer = cls == kClassDiplexer1 || cls == kClassDiplexer2;
  // BWd is needed for class 2 with item 1 and for class 5 with item 0 or 1. Class 2 with item 0
  // needs no extra width, and item 2 uses the Dbw and Dcen edits instead.
  control("BWd").setVisible((diplexer && item == 1) || (cls == kClassDiplexer2 && item == 0));
  control("Dbw1").setVisible(diplexer && dip.Visible() && item == 2);
  control("BWdtxt").setVisible(control("BWd").Visible());
  for (const char* name : {"Dbw2", "Dcen1", "Dcen2", "Dbw1txt"})
    control(name).setVisible(control("Dbw1").Visible());
  control("Dbw2txt").setVisible(control("Dbw2").Visible());
  // With two separate bands, the F1 and F2 labels are borrowed for the two centre frequencies, and
  // the Dcen edits are raised to the front.
  if (control("Dcen1").Visible()) {
    control("Dcen1").BringToFront();
    control("Dcen2").BringToFront();
    control<TLabel>("F1txt").setCaption("Center Freq 1");
    control<TLabel>("F2txt").setCaption("Center Freq 2");
    const bool first = cls == kClassDiplexer1;
    control<TLabel>("Dbw1txt").setCaption(first ? "Band Width 1" : "Stop Width 1");
    control<TLabel>("Dbw2txt").setCaption(first ? "Band Width 2" : "Stop Width 2");
  }
  for (const char* name : {"Dcen1", "Dcen2", "Dbw1", "Dbw2"}) editHeight(control(name));
  // The corner choice makes no sense with an outer width or with two separate bands, so it is
  // offered for items 0 and 1 when BWd is hidden.
  control("BWcorners").setVisible(!control("BWd").Visible() && (item == 0 || item == 1));
  setBWdCaption();
  // Skipped while the Dcen edits show, since it would overwrite the "Center Freq 1" and "Center
  // Freq 2" captions just set. On leaving that mode it puts the normal captions back.
  if (cls <= kClassHighPass || !control("Dcen1").Visible()) applyPassBandCaptions();
  editHeight(control("BWd"));
}

void TInitialize::AsymmetricClick(TObject*) { UpdateFilterControls(); }
void TInitialize::CusDefClick(TObject*) { UpdateFilterControls(); }

void TInitialize::CustomClick(TObject*) {
  // Runs first so that the magnitude box is shown or hidden according to the new choice before its
  // edits are sized.
  UpdateFilterControls();
  for (const char* name : {"MagOrder", "MaxQ", "MinQ", "MagZ", "Zeromin", "Zeromax"})
    editHeight(control(name));
}

void TInitialize::FilImpClick(TObject*) {
  TRadioGroup& imp = control<TRadioGroup>("FilImp");
  if (imp.ItemIndex() < 0) return;
  const std::string kind = selectedText(imp);
  // The implementation panels are switched by stacking order, not by visibility: the chosen one is
  // raised over the rest. Tx Line also restacks its own parameter boxes.
  if (kind == "Passive") control("Passive").BringToFront();
  if (kind == "Tx Line") {
    control("Trans").BringToFront();
    TxParSelClick(this);
  }
  if (kind == "Active") control("Active").BringToFront();
  if (kind == "Sw Cap") control("Switch").BringToFront();
  if (kind == "Digital") control("DigBox").BringToFront();
  UpdateFilterControls();
}

// ---- digital options ----

void TInitialize::IIRFIRClick(TObject*) {
  // Treats any item but 1 as IIR, matching the FIR test in UpdateImplementationControls, which is
  // called at the end to swap Order and Ntaps.
  const bool iir = control<TRadioGroup>("IIRFIR").ItemIndex() != 1;
  control("Digital").setVisible(iir);
  control("Alias").setVisible(iir);
  control("FIRType").setVisible(!iir);
  control("FIRtaps").setVisible(iir);
  control("FIRopt").setVisible(!iir);
  control("FIRtapstxt").setVisible(control("FIRtaps").Visible());
  UpdateImplementationControls();
}

void TInitialize::DigitalClick(TObject*) {
  // Alias goes with item 0 and Invarmod with items from 3 upward; items 1 and 2 show neither.
  const int t = control<TRadioGroup>("Digital").ItemIndex();
  control("Alias").setVisible(t == 0);
  control("Invarmod").setVisible(t > 2);
}

void TInitialize::FIRTypeClick(TObject*) {
  const int t = control<TRadioGroup>("FIRType").ItemIndex();
  constexpr int raisedCosine = 9, rootRaisedCos = 10;
  // Both raised-cosine types need the alpha value. The edit and its label are raised as well as
  // shown, so that neighbouring controls do not cover them.
  const bool alpha = t == raisedCosine || t == rootRaisedCos;
  for (const char* name : {"AlpCos", "AlpCostxt"}) {
    control(name).setVisible(alpha);
    if (alpha) control(name).BringToFront();
  }
}

// ---- active and switched-capacitor options ----

void TInitialize::ActTypeClick(TObject*) { UpdateImplementationControls(); }

void TInitialize::AcompyesClick(TObject*) {
  // The height is set after the rules have decided whether Acomp is shown.
  UpdateImplementationControls();
  editHeight(control("Acomp"));
}

void TInitialize::OpAmpSetClick(TObject*) {
  // OpAmpSetClick and ActSetClick are opposites that swap the same controls by stacking order.
  // Visibility is untouched, so what UpdateImplementationControls decided still holds.
  control("CirParm").SendToBack();
  control("ActType").SendToBack();
  control("OpAmpDef").BringToFront();
}

void TInitialize::ActSetClick(TObject*) {
  control("OpAmpDef").SendToBack();
  control("CirParm").BringToFront();
  control("ActType").BringToFront();
}

void TInitialize::SwOpAmpSetClick(TObject*) {
  control("SwOpAmpDef").BringToFront();
  // Raised second so that it stays above SwOpAmpDef.
  control("SwControls").BringToFront();
}

void TInitialize::SwActSetClick(TObject*) {
  for (const char* name : {"SWparm", "SwDigital", "SwitchType", "SwControls"}) control(name).BringToFront();
  // Raising the groups above can cover the FIR boxes, so SwFirClick runs afterwards to restack
  // them for the current check box state.
  SwFirClick(this);
}

void TInitialize::SwFirClick(TObject*) {
  TControl& gain = control("Sgain");
  TControl& gainLabel = control("Sgaintxt");
  // Remembers the original top and left of the gain edit once, before its first move. Recording
  // them on a later call could store the moved position and lose the way back.
  if (!gainPlace_) gainPlace_ = std::make_pair(gain.Top(), gain.Left());
  if (control<TCheckBox>("SwFir").Checked()) {
    control("SwFIRType").BringToFront();
    control("SwFIRopt").BringToFront();
    control("SwFIRopt").setVisible(true);
    control("SwAlias").setVisible(false);
    control("SHiLoStages").setVisible(false);
    // The label's distance from the edit must be measured before the edit moves. With the edit at
    // 100, the label at 160 and MinCap at 40, d is 60 and the label lands at 100.
    const int d = gainLabel.Left() - gain.Left();
    gain.setTop(control("Sccon").Top());
    gain.setLeft(control("MinCap").Left());
    gainLabel.setTop(control("Sccontxt").Top());
    gainLabel.setLeft(control("MinCap").Left() + d);
  } else {
    control("SwFIRType").SendToBack();
    control("SwFIRopt").SendToBack();
    control("SwFIRopt").setVisible(false);
    control("SwAlias").setVisible(true);
    control("SHiLoStages").setVisible(true);
    // Returns the edit to its remembered place. The label lines up with Sccontxt and keeps the
    // same vertical offset that Sccontxt has from Sccon: with the edit at 80, Sccon at 50 and
    // Sccontxt at 53, it goes to 83.
    gain.setTop(gainPlace_->first);
    gain.setLeft(gainPlace_->second);
    gainLabel.setLeft(control("Sccontxt").Left());
    gainLabel.setTop(gain.Top() + (control("Sccontxt").Top() - control("Sccon").Top()));
  }
  // Nataps and Order also depend on the FIR check box and are updated here.
  UpdateImplementationControls();
}

// ---- transmission-line options ----

void TInitialize::LossyClick(TObject*) {
  // The lossy and lossless boxes trade places in the stack; TxParSelClick then raises the chosen
  // parameter box above whichever came forward.
  control("TBoxlossy").BringToFront();
  control("TBoxother").SendToBack();
  TxParSelClick(this);
}

void TInitialize::LosslessClick(TObject*) {
  control("TBoxother").BringToFront();
  control("TBoxlossy").SendToBack();
  TxParSelClick(this);
}

void TInitialize::TxParSelClick(TObject*) {
  // Settles the strip dimension controls before the boxes are stacked. With no parameter item
  // selected the stacking is left as it is.
  PhysTypeClick(this);
  switch (control<TRadioGroup>("TxParSel").ItemIndex()) {
    case 0: control("TxLineBox").BringToFront(); break;
    case 1: control("TxCapBox").BringToFront(); break;
    case 2: control("TxIndBox").BringToFront(); break;
    default: break;
  }
}

void TInitialize::PhysTypeClick(TObject*) {
  // Item 0 and no selection both hide the strip thickness and dielectric height.
  const bool physical = control<TRadioGroup>("PhysType").ItemIndex() > 0;
  control("Strip_Thick").setVisible(physical);
  control("Diel_Height").setVisible(physical);
  for (const char* name : {"Strip_Thicktxt", "Strip_Thicktxt2"}) control(name).setVisible(physical);
  for (const char* name : {"Dial_Heighttxt", "Dial_Heighttxt2"}) control(name).setVisible(physical);
  editHeight(control("Strip_Thick"));
  editHeight(control("Diel_Height"));
}

void TInitialize::TSY_ThickChange(TObject*) {
  // The copy goes one way, from the TSY edit to the strip edit, and replaces whatever was there.
  // TSY_HeightChange does the same for the dielectric height.
  control<TEdit>("Strip_Thick").setText(control<TEdit>("TSY_Thick").Text());
}
void TInitialize::TSY_HeightChange(TObject*) {
  control<TEdit>("Diel_Height").setText(control<TEdit>("TSY_Height").Text());
}

// ---- complex terminations ----

void TInitialize::ComplexCirClick(TObject*) {
  const bool complex = control<TCheckBox>("ComplexCir").Checked();
  // Zbox is shared by the four terminations, so clearing the option closes it whichever one is
  // showing. Ticking it does not open the box; that takes one of the source or load buttons.
  if (!complex) control("Zbox").setVisible(false);
  for (const char* name : {"CirCompSrc", "CirCompLoad"}) control(name).setVisible(complex);
  for (const char* name : {"GenResistor", "LoadResistor", "GenResistortxt", "LoadResistortxt"})
    control(name).setVisible(!complex);
}

void TInitialize::ComplexTrnClick(TObject*) {
  const bool complex = control<TCheckBox>("ComplexTrn").Checked();
  // Follows the same pattern as ComplexCirClick, with the single resistances and the complex
  // buttons replacing each other.
  if (!complex) control("Zbox").setVisible(false);
  for (const char* name : {"TrnCompSrc", "TrnCompLoad"}) control(name).setVisible(complex);
  for (const char* name : {"ETRg", "ETRl", "Trgtxt", "Trltxt"}) control(name).setVisible(!complex);
}

void TInitialize::defineTermination(Termination t) {
  const TerminationSet& set = kSets[t];
  TGroupBox& box = control<TGroupBox>("Zbox");
  // A second click on the same termination closes the box, while a click on another switches its
  // contents. Both tests are needed because the grid keeps its own visible flag after the box is
  // hidden.
  if (box.Visible() && control(set.grid).Visible()) {
    box.setVisible(false);
    return;
  }
  box.BringToFront();
  box.setVisible(true);
  box.setCaption(set.caption);
  control(set.grid).BringToFront();
  // Leaves exactly one termination's controls visible, which the closing test above relies on.
  for (const TerminationSet& s : kSets) {
    const bool mine = &s == &set;
    control(s.grid).setVisible(mine);
    control(s.zdef).setVisible(mine);
    control(s.comp).setVisible(mine);
    control(s.order).setVisible(mine);
  }
  control("ZtuneCir").setVisible(set.passive);
  control("ZtuneTrn").setVisible(!set.passive);
  // Each xdef group follows its zdef group, so this has to come after the loop that sets zdef.
  for (const TerminationSet& s : kSets) control(s.xdef).setVisible(control(s.zdef).Visible());
  // Needs the zdef group already visible, otherwise the headings would not be written.
  zdefHeadings(t);

  TEdit& resistance = control<TEdit>(set.resistance);
  // Tested before the loop below changes the visibility. An edit not in use is filled from the
  // page's resistance, while one already in use keeps what was typed in it.
  if (!resistance.Visible()) resistance.setText(control<TEdit>(set.panelResistance).Text());
  const bool real = control<TRadioGroup>(set.zdef).ItemIndex() == kZdefReal;
  // At most one resistance edit is shown, and just when its termination is defined as real.
  for (const TerminationSet& s : kSets) control(s.resistance).setVisible(&s == &set && real);
  control("Sourceztxt").setVisible(real && set.source);
  control("Loadztxt").setVisible(real && !set.source);
  editHeight(resistance);
  editHeight(control(set.order));
}

void TInitialize::zdefHeadings(Termination t) {
  const TerminationSet& set = kSets[t];
  TRadioGroup& zdef = control<TRadioGroup>(set.zdef);
  // A hidden group means this termination is not on display, so its headings are left alone, but
  // the redraw below still happens.
  if (zdef.Visible()) {
    TStringGrid& grid = control<TStringGrid>(set.grid);
    grid.setCells(0, 0, control<TRadioGroup>("RadHz").ItemIndex() == 0 ? "Frq (R/S)" : "Freq (Hz)");
    const int x = control<TRadioGroup>(set.xdef).ItemIndex();
    const bool polar = zdef.ItemIndex() == kZdefPolar;
    // Polar takes precedence over the reactance form. Otherwise xdef item 1 gives R and H, item 2
    // gives R and F, and any other item gives Re and im. Just the heading row is written here;
    // values in the grid are not converted.
    grid.setCells(1, 0, polar ? "Zload (Mag)" : x == 1 || x == 2 ? "Zload (R)" : "Zload (Re)");
    grid.setCells(2, 0, polar ? "Zload (Deg)" : x == 1 ? "Zload (H)" : x == 2 ? "Zload (F)" : "Zload (im)");
  }
  const std::function<void()>& redraw = set.passive ? redrawPassiveCircuits : redrawTxLineCircuits;
  // The callback may be unset, and calling an empty std::function would throw.
  if (redraw) redraw();
}

void TInitialize::CirCompSrcClick(TObject*) { defineTermination(CirSource); }
void TInitialize::CirCompLoadClick(TObject*) { defineTermination(CirLoad); }
void TInitialize::TrnCompSrcClick(TObject*) { defineTermination(TrnSource); }
void TInitialize::TrnCompLoadClick(TObject*) { defineTermination(TrnLoad); }
// Hides the box alone; the termination's controls keep their visible flags, so its button opens it
// again.
void TInitialize::ZcloseClick(TObject*) { control("Zbox").setVisible(false); }
// The zdef and xdef handlers all end in zdefHeadings, since either choice can change the column
// headings and calls for a redraw.
void TInitialize::ZdefCirRSClick(TObject*) { zdefHeadings(CirSource); }
void TInitialize::ZdefCirRLClick(TObject*) { zdefHeadings(CirLoad); }
void TInitialize::ZdefTrnRSClick(TObject*) { zdefHeadings(TrnSource); }
void TInitialize::ZdefTrnRLClick(TObject*) { zdefHeadings(TrnLoad); }
void TInitialize::XdefCirRSClick(TObject*) { zdefHeadings(CirSource); }
void TInitialize::XdefCirRLClick(TObject*) { zdefHeadings(CirLoad); }
void TInitialize::XdefTrnRSClick(TObject*) { zdefHeadings(TrnSource); }
void TInitialize::XdefTrnRLClick(TObject*) { zdefHeadings(TrnLoad); }

void TInitialize::ZtuneCirClick(TObject*) {
  // Redraws without touching the headings, as tuning and order changes do not alter what the
  // columns mean.
  if (redrawPassiveCircuits) redrawPassiveCircuits();
}
void TInitialize::ZtuneTrnClick(TObject*) {
  if (redrawTxLineCircuits) redrawTxLineCircuits();
}
// A change in the order edit takes the same path as the tune control, so the redraw follows each
// edit of the text.
void TInitialize::ZorCirRSChange(TObject*) { ZtuneCirClick(this); }
void TInitialize::ZorCirRLChange(TObject*) { ZtuneCirClick(this); }
void TInitialize::ZorTrnRSChange(TObject*) { ZtuneTrnClick(this); }
