// The rule groups of the main window's layout. Each group reads like a table: one line per
// control, "show(control, condition)", in the order the rules run; a control's rule is found
// by its name.
#include "mainwindow/visibility.h"

#include <initializer_list>
#include <string>

#include "active/actcir.h"
#include "app/designvalues.h"
#include "app/filtertype.h"
#include "app/plainnumbers.h"
#include "app/startup.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/windows.h"

namespace morvane::mainwindow {

namespace {

// The design as the rules name it, read once per group from the design values.
struct Design {
  int type = filterType;
  bool fir = firDesign != 0;
  // Wide enough that sums of any two orders read from the edits cannot overflow.
  long long order = filterOrder;
  // A high-side order of 0 is how the rules recognise a design with one order for both sides;
  // group 8 then counts a band-pass order twice.
  long long orderHi = filterOrderHi;
  int zeros = stopBandZeroCount;
  int impl = activeImplementation;
  // The class and mode flags are plain integers elsewhere; any nonzero value counts as set here.
  bool LP = lowPassClass != 0, HP = highPassClass != 0, BP = bandPassClass != 0;
  bool BS = bandStopClass != 0, D1 = diplexer1Class != 0, D2 = diplexer2Class != 0;
  bool diplexer = D1 || D2;
  bool passive = passiveMode != 0, active = activeMode != 0, digital = digitalMode != 0;
  bool switchedCap = switchedCapMode != 0, line = txLineMode != 0;
  // The passive rules use this pair and the line rules the pair below, so the two kinds of circuit
  // can answer the same termination question differently. Equality between a source and its load
  // is tested exactly, without a tolerance.
  double Rs = sourceResistance, RL = loadResistance;
  long double lineRs = lineSourceResistance, lineRL = lineLoadResistance;

  // Both ends are included, and the test works on the numeric codes. A rule naming two types
  // therefore also catches every code between them, so renumbering the types changes which designs
  // the range rules match.
  bool typeIn(int lo, int hi) const { return type >= lo && type <= hi; }
};

// Testing against 0 rather than 1 also holds for negative values, where the remainder of an odd
// number is -1.
bool odd(long long n) { return n % 2 != 0; }
bool even(long long n) { return n % 2 == 0; }

bool shown(const TControl* c) { return morvane::handlers::Shown(c); }
// A check box counts as on only when it is checked and shown.
bool on(const TCheckBox* c) { return morvane::handlers::checkedAndShown(c); }
int item(TRadioGroup* g) { return g->ItemIndex(); }
// With no selection (-1) or an index past the list the result is an empty string, so a comparison
// with an entry's text is simply false. The rules that compare texts depend on the exact wording
// of the entries.
std::string itemText(TRadioGroup* g) {
  const int i = g->ItemIndex();
  return i >= 0 && i < g->Items()->Count() ? g->Items()->Strings(i) : std::string();
}

void show(TControl* c, bool visible) { c->setVisible(visible); }
// The condition is evaluated once, before the first control changes, so a list that also appears
// in its own condition cannot influence itself halfway through.
void show(std::initializer_list<TControl*> controls, bool visible) {
  for (TControl* c : controls) c->setVisible(visible);
}
void caption(TControl* c, const char* text) { c->setCaption(text); }

// The s-plane pole-zero window exists and is on the screen: the active panel then offers
// its equal-capacitor choice for every design.
bool sPlaneWindowShown() { return IsOpen(GSplane); }

}  // namespace

// The parent's last child is taken as the front one. A control already there is left alone, and
// one without a parent is ignored, so repeated refreshes do not restack anything needlessly.
void ToFront(TControl* c) {
  const TWinControl* p = c->Parent();
  if (p != nullptr && p->Controls(p->ControlCount() - 1) != c) c->BringToFront();
}

// The mirror of ToFront: child 0 is the rearmost, and a control already there is not moved.
void ToBack(TControl* c) {
  const TWinControl* p = c->Parent();
  if (p != nullptr && p->Controls(0) != c) c->SendToBack();
}

// Replaces an existing entry only, and only when its text differs; an index at or past the end is
// ignored rather than appended. The index must not be negative.
void SetEntry(TRadioGroup* group, int index, const char* text) {
  TStrings* items = group->Items();
  if (index < items->Count() && items->Strings(index) != text) items->setStrings(index, text);
}

// 1: order controls, before the high-side order is reset.
void ApplyOrderRules(TMain& m, const RefreshRun& run) {
  const Design d;
  const bool lumpedOrLine = d.passive || d.line;
  // A passive design takes its own source resistance even if the line flag is set too; the cast
  // gives both branches the same type.
  const long double sourceR = d.passive ? (long double)d.Rs : d.lineRs;
  show(m.Asymmetric, d.BP && d.typeIn(filterTypeCode(FilterType::Butterworth), filterTypeCode(FilterType::Elliptic)) && !d.fir);
  // For types other than Butterworth at least one order must be odd: orders 4 and 6 hide the
  // control, 4 and 5 show it.
  show(m.SetSource, run.asymmetricOn && lumpedOrLine &&
                        (d.type == filterTypeCode(FilterType::Butterworth) || odd(d.order) || odd(d.orderHi)));
  show(m.SourceCmp, (lumpedOrLine && even(d.order) && !run.asymmetricOn && d.type == filterTypeCode(FilterType::ChebyshevI) &&
                     !evenOrderModification) ||
                        (d.type == filterTypeCode(FilterType::Elliptic) && shown(m.EvenPass) && !m.EvenPass->Checked() &&
                         sourceR != 0));
  show(m.OrderHi, run.asymmetricOn);
  show(m.OrderHitxt, shown(m.OrderHi));
}

// 2: pole-zero button, options of the Filter Attributes box.
void ApplyAttributeRules(TMain& m) {
  const Design d;
  // An FIR design loses the button from order 200 on, while an approximated one keeps it up to 200
  // taps and loses it at 201. The second limit applies only while the selected entry reads exactly
  // "FIR Approx".
  show(m.Zplane, !(d.fir && d.order >= 200) &&
                     !(d.digital && itemText(m.Digital) == "FIR Approx" &&
                       ReadPlainInteger(m.FIRtaps->Text()) >= 201));
  // Asymmetric already has this run's visibility from group 1, but ZigZag is set in group 11, so
  // its effect on this box comes from the previous run.
  show(m.EvenOrder, (d.typeIn(filterTypeCode(FilterType::ChebyshevII), filterTypeCode(FilterType::Elliptic)) || (d.type == filterTypeCode(FilterType::ChebyshevI) && !on(m.Asymmetric))) && !d.fir &&
                        even(d.order) && !d.diplexer && !on(m.ZigZag));
  // Must follow the EvenOrder rule, whose fresh visibility it reads. Any high-side order hides
  // both boxes.
  show({m.EvenPass, m.EvenStop},
       shown(m.EvenOrder) && m.EvenOrder->Checked() && d.typeIn(filterTypeCode(FilterType::Hourglass), filterTypeCode(FilterType::Elliptic)) && d.orderHi == 0);
  show({m.TBoxother, m.TBoxlossy}, shown(m.GroupBox1));
  show(m.Equal, d.typeIn(filterTypeCode(FilterType::Butterworth), filterTypeCode(FilterType::Custom)) && (d.LP || d.BP) && !d.fir);
  // From here to the labels each line reads the visibility the line before it has just set: Equal
  // opens Nequ, Nequ opens Equw, and an unchecked Equw opens Equdb. Reordering them would leave a
  // control one refresh behind.
  show({m.Nequ, m.Nequtxt}, on(m.Equal));
  show(m.Equw, shown(m.Nequ));
  show(m.Equdb, shown(m.Equw) && !m.Equw->Checked());
  show(m.Equdbtxt, shown(m.Equdb));
  show(m.Equdbtxt2, shown(m.Equdbtxt));
  show(m.LinStop, d.type == filterTypeCode(FilterType::Bessel));
  show(m.GausTrans, d.type == filterTypeCode(FilterType::Gaussian) && d.order >= 3 && !d.fir);
  show(m.BesEqui, d.type == filterTypeCode(FilterType::Bessel) && !d.fir);
  show({m.DelTime, m.Deltxt1}, false);
  m.Deltxt1->setLeft(m.DelTime->Left());
  show(m.DelEqui, d.type == filterTypeCode(FilterType::Delay) && !d.fir);
  // BesEqui being on already implies a Bessel design that is not FIR, because its rule above ran
  // first. Only the selected item of Equirip matters here, so it makes no difference that its
  // visibility is set further down.
  show(m.Ndel, on(m.BesEqui) && item(m.Equirip) == 0);
  show(m.Ndel2, d.type == filterTypeCode(FilterType::Delay) && !d.fir && item(m.Equirip2) == 0 && on(m.DelEqui));
  show(m.Equirip2, d.type == filterTypeCode(FilterType::Delay) && on(m.DelEqui) && !d.fir);
  show(m.Equirip, d.type == filterTypeCode(FilterType::Bessel) && on(m.BesEqui) && !d.fir);
  // One label serves both edits. They never show together, since one needs the Bessel type and the
  // other the delay type.
  show(m.Ndeltxt, shown(m.Ndel) || shown(m.Ndel2));
}

// 3: the active panel.
void ApplyActivePanelRules(TMain& m) {
  const Design d;
  ToFront(m.DrawActive);
  // The zero count matters only for the types from Butterworth to Chebyshev I; for other types it
  // is ignored here.
  const bool hasZeros = d.typeIn(filterTypeCode(FilterType::Butterworth), filterTypeCode(FilterType::ChebyshevI)) && d.zeros > 0;
  const int classItem = item(m.HiLoPass);
  const bool evenOrderModOn = shown(m.EvenOrder) && m.EvenOrder->Checked();
  const bool customActS = d.type == filterTypeCode(FilterType::Custom) && item(m.CusDef) == 1;
  show(m.NTeven, d.impl == implementationCode(ImplementationCode::PositiveSab) && (hasZeros || d.typeIn(filterTypeCode(FilterType::ChebyshevII), filterTypeCode(FilterType::Matched)) || d.BS));
  show({m.Orout, m.Orouttxt, m.Orin, m.Orintxt, m.Ocin, m.Ocintxt, m.Ogain, m.Ogaintxt, m.Obw,
        m.Obwtxt, m.Oslew, m.Oclip, m.Oslewtxt, m.Ocliptxt},
       !m.Oideal->Checked());
  // BTalt and Acompyes exclude each other. BTalt is decided against Acompyes as it stood before
  // this group, then Acompyes against the new BTalt. If both are shown and checked on entry, BTalt
  // is hidden and Acompyes stays; swapping the two rules would reverse that.
  show(m.BTalt, d.impl == implementationCode(ImplementationCode::NegativeSab) && (d.typeIn(filterTypeCode(FilterType::ChebyshevII), filterTypeCode(FilterType::Matched)) || hasZeros) &&
                    !on(m.Acompyes));
  show(m.Acompyes, (d.impl == implementationCode(ImplementationCode::NegativeSab) ||
                    d.impl == implementationCode(ImplementationCode::Parallel)) && !on(m.BTalt));
  show({m.Acomp, m.Acomptxt}, on(m.Acompyes));
  show(m.HiLoStages, d.impl != implementationCode(ImplementationCode::Parallel) && classItem == 2 &&
                         (item(m.FilType) <= 3 || evenOrderModOn) &&
                         !(item(m.FilType) == 7 && item(m.CusDef) == 1));
  show(m.HiLoApprox, false);
  // Needs the HiLoStages result from the rule above. Only the selected item of SwDigital is read,
  // not its visibility, which group 4 sets later.
  show(m.SHiLoStages, !d.fir && shown(m.HiLoStages) && item(m.SwDigital) != 2 &&
                          item(m.SwDigital) != 3);
  show(m.Tcaps, d.impl == implementationCode(ImplementationCode::NegativeSab) &&
                    (d.type == filterTypeCode(FilterType::Delay) || d.BP || (d.BS && odd(d.order)) || on(m.Equal) || sPlaneWindowShown()));
  // The class group's visibility is the previous run's here: its rule runs later.
  const bool A = item(m.FilType) <= 3 || evenOrderModOn || customActS;
  const bool classShown = shown(m.HiLoPass);
  // Any one of the five cases is enough, and a visible Tcaps is a case by itself. For example,
  // with NegativeSab, class item 2, the class group shown and HiLoStages off, order 5 qualifies
  // through the second case even when A is false.
  show(m.PosPart,
       (d.impl == implementationCode(ImplementationCode::PositiveSab) && classItem <= 1 && classShown && A) ||
           (d.impl == implementationCode(ImplementationCode::NegativeSab) && classItem == 2 && classShown &&
            (A || odd(d.order)) && !on(m.HiLoStages)) ||
           (d.impl == implementationCode(ImplementationCode::PositiveSab) && classItem == 2 && on(m.HiLoStages)) ||
           (d.impl == implementationCode(ImplementationCode::NegativeSab) && classItem == 2 && odd(d.order) &&
            (on(m.HiLoStages) || on(m.HiLoApprox))) ||
           shown(m.Tcaps));
  // The caption is rewritten only while the control is visible. Tcaps is asked first because its
  // check mark decides between capacitors and resistors; only without it do the class item and the
  // implementation choose the wording.
  if (shown(m.PosPart)) {
    if (shown(m.Tcaps))
      caption(m.PosPart, m.Tcaps->Checked() ? "Equal Caps Gain" : "Equal Resis Gain");
    else if (classItem == 2 && d.impl == implementationCode(ImplementationCode::PositiveSab))
      caption(m.PosPart, "Equal Parts Gain");
    else if (classItem == 1)
      caption(m.PosPart, "Equal Resis Gain");
    else
      caption(m.PosPart, "Equal Caps Gain");
  }
}

// 4: the switched-capacitor panel.
void ApplySwitchedCapRules(TMain& m, const RefreshRun& run) {
  const Design d;
  const bool customZ = run.customZDesign;
  show(m.SwDigital, !on(m.MinCap) && !d.fir && !customZ);  // MinCap: previous run
  // A hidden SwDigital counts like item 0, so a selection left in it from an earlier design does
  // not suppress SwAlias. This reads the visibility set on the line above.
  show(m.SwAlias, !d.fir && !customZ && (item(m.SwDigital) == 0 || !shown(m.SwDigital)));
  show(m.SwFIRType, d.fir && !customZ && d.switchedCap);
  show(m.SwFIRopt, d.switchedCap && d.fir && (d.BP || d.HP || d.BS) && firType <= 8);
  // The order of the stacking calls matters: Sgain is raised over SwFIRopt here, and SwFIRopt is
  // raised again below only if it is shown. Among controls of one parent, whichever is raised last
  // ends in front.
  ToBack(m.SwFIRopt);
  ToFront(m.Sgain);
  show({m.SwFir, m.MinCap, m.Sgain}, !customZ);
  show(m.Sgaintxt, shown(m.Sgain));
  if (shown(m.SwFIRopt)) ToFront(m.SwFIRopt);
  show({m.SWcin, m.SWcintxt, m.SWgain, m.SWgaintxt}, !m.SWideal->Checked());
}

// 5: zero sequencing and the line panel.
void ApplyZeroSequenceAndLineRules(TMain& m) {
  const Design d;
  // A single zero leaves no sequence to choose, so at least two are required.
  const bool sequencedZeros = d.zeros >= 2 && d.typeIn(filterTypeCode(FilterType::Butterworth), filterTypeCode(FilterType::ChebyshevI));
  const bool terminatedAlike = d.lineRs == d.lineRL;
  // This counts both orders, while Tquen below looks at the low-side order alone. A Chebyshev II
  // design with orders 3 and 2 reaches 5 here but not there.
  show(m.Zquen, sequencedZeros || (d.typeIn(filterTypeCode(FilterType::ChebyshevII), filterTypeCode(FilterType::Matched)) && d.order + d.orderHi >= 5));
  show({m.ETcur, m.ETvolt, m.Ttransfer, m.Ttime, m.Tfreq}, !d.diplexer);
  show({m.Tshunt, m.Tseries}, !d.diplexer && d.type != filterTypeCode(FilterType::Delay));
  const bool asymmetricEven =
      d.orderHi != 0 && ((d.type >= filterTypeCode(FilterType::ChebyshevII) && (even(d.orderHi) || even(d.order))) ||
                         (d.type == filterTypeCode(FilterType::ChebyshevI) && odd(d.order + d.orderHi)));
  // A zero source resistance hides it outright. An even order from Chebyshev II to elliptic
  // between equal terminations hides it too, unless EvenOrder or SourceCmp is on; both already
  // have this run's visibility from groups 1 and 2.
  show(m.Trefl, d.lineRs != 0 &&
                    (on(m.EvenOrder) || on(m.SourceCmp) ||
                     !(d.typeIn(filterTypeCode(FilterType::ChebyshevII), filterTypeCode(FilterType::Elliptic)) && even(d.order) && terminatedAlike)) &&
                    !d.diplexer && !(d.type == filterTypeCode(FilterType::Delay) && terminatedAlike) && !asymmetricEven);
  show(m.Tquen, sequencedZeros || (d.type >= filterTypeCode(FilterType::ChebyshevII) && d.order >= 5));
}

// 6: parts-list buttons and the width of the stop-band group beside them.
void ApplyPartsListRules(TMain& m) {
  const Design d;
  show(m.Parts1But, d.passive || d.active || d.line);
  show({m.Parts2But, m.Parts3But}, shown(m.Parts1But));
  // Without the buttons the stop-band group stretches to the right edge of the first one, whose
  // position still counts while it is hidden. With StopBand at 100 and the button at 300 and 80
  // wide, the width becomes 300 + 80 - 100 = 280.
  if (shown(m.Parts1But))
    m.StopBand->setWidth(stopBandBoxWidth);
  else
    m.StopBand->setWidth(m.Parts1But->Left() + m.Parts1But->Width() - m.StopBand->Left());
}

// 7: type and class groups.
void ApplyTypeAndClassRules(TMain& m) {
  const Design d;
  show(m.FIRopt, d.digital && d.fir && (d.BP || d.HP || d.BS) && firType <= 8);
  // FilType and FIRType take turns: exactly one is shown after this line. The visibility of
  // FIRType is an input and must be settled before this group runs.
  show(m.FilType, !shown(m.FIRType));
  show(m.HiLoPass, !(d.type == filterTypeCode(FilterType::Custom) && item(m.CusDef) >= 1) && d.type != filterTypeCode(FilterType::CustomMagnitude));
  show(m.Custom, d.type == filterTypeCode(FilterType::CustomMagnitude) || (d.type == filterTypeCode(FilterType::Custom) && item(m.CusDef) == 1));
}

// 8: raised-cosine and absorb options, band edits, ripple, zeros, stop band, cut-off.
void ApplyBandAndStopBandRules(TMain& m, const RefreshRun& run) {
  const Design d;
  // These two are this run's values from group 7, unlike the class visibility group 3 works with,
  // so this group has to stay behind group 7.
  const bool classShown = shown(m.HiLoPass);
  const bool typeShown = shown(m.FilType);
  show(m.CosAlpha, d.type == filterTypeCode(FilterType::RaisedCosine) && !d.fir);
  show({m.DataTrans, m.DataTrans2, m.RootRaise}, shown(m.CosAlpha));
  show(m.DataTrans3, false);
  // A band-pass design with a single order counts it twice: order 2 gives 4 and meets the limit
  // for Anosecond, while a low-pass of order 2 does not.
  const long long n = d.BP && d.orderHi == 0 ? 2 * d.order : d.order;
  show(m.Anosecond, n + d.orderHi >= 4 && (d.LP || d.HP || d.BP) &&
                        (d.impl == implementationCode(ImplementationCode::PositiveSab) ||
                         d.impl == implementationCode(ImplementationCode::NegativeSab)) &&
                        (d.type <= filterTypeCode(FilterType::ChebyshevI) || d.type == filterTypeCode(FilterType::Custom) || d.type == filterTypeCode(FilterType::RaisedCosine)));
  // Anosecond takes precedence: while it is shown and checked, Anofirst is hidden. Odd order is
  // judged on the sum for a band-pass with two orders, so 3 and 2 qualify.
  show(m.Anofirst, !on(m.Anosecond) && d.impl != implementationCode(ImplementationCode::Parallel) &&
                       d.impl != implementationCode(ImplementationCode::LeapFrog) && d.type != filterTypeCode(FilterType::Delay) &&
                       (((d.LP || d.HP) && odd(d.order)) ||
                        (d.BP && ((odd(d.order) && d.orderHi == 0) || odd(d.order + d.orderHi))) ||
                        d.type == filterTypeCode(FilterType::Custom)));
  show(m.F2, classShown && (d.BP || d.BS || d.diplexer));
  show(m.F2txt, shown(m.F2));
  // F3 and F4 share the label F3txt, which group 10 words for whichever is in use. They cannot
  // both show: F4 needs FIR type 6 with FIRType visible, and F3 needs either FilType visible or
  // FIR type 7 or 8.
  show(m.F3, classShown &&
                 ((d.typeIn(filterTypeCode(FilterType::ChebyshevII), filterTypeCode(FilterType::Elliptic)) && typeShown) || (d.fir && (firType == 7 || firType == 8))));
  show(m.F4, classShown && shown(m.FIRType) && firType == 6);
  show(m.F3txt, shown(m.F3) || shown(m.F4));
  show(m.BWcorners, classShown && (d.BP || d.BS || (d.D1 && item(m.DipType) == 0)));
  show(m.Ripple, (d.type == filterTypeCode(FilterType::ChebyshevI) || d.type == filterTypeCode(FilterType::Elliptic)) && typeShown);
  show(m.RipRat, d.fir && firType == 8 && shown(m.FIRType));
  show(m.Rippletxt, shown(m.Ripple) || shown(m.RipRat));
  // Order 2 or more, or a high-side order of 3 or more.
  show(m.Zeros, d.typeIn(filterTypeCode(FilterType::Butterworth), filterTypeCode(FilterType::ChebyshevI)) && typeShown && (d.order >= 2 || d.orderHi >= 3));
  show(m.StopBand,
       (d.typeIn(filterTypeCode(FilterType::ChebyshevII), filterTypeCode(FilterType::Elliptic)) && typeShown) || (d.fir && firType == 8 && shown(m.FIRType)));
  // A GausTrans selection counts only while that group is visible, so a leftover choice does not
  // hide the cut-off options of another design.
  show(m.StandardCut, !run.asymmetricOn && !d.fir && !d.typeIn(filterTypeCode(FilterType::Matched), filterTypeCode(FilterType::RaisedCosine)) &&
                          !(d.type == filterTypeCode(FilterType::Gaussian) && item(m.GausTrans) > 0 && shown(m.GausTrans)));
  show(m.CutOffAtten, shown(m.StandardCut) && !m.StandardCut->Checked());
  show(m.CutOffAttentxt, shown(m.CutOffAtten));
}

// 9: reflection and response buttons, digital options, gain edits, diplexer edits.
void ApplyResponseAndDiplexerRules(TMain& m) {
  const Design d;
  const bool terminatedAlike = d.Rs == d.RL;
  // This is the passive counterpart of the Trefl rule in group 5, using the passive resistances
  // and also accepting ZigZag.
  show(m.ReflS, d.Rs != 0 &&
                    (on(m.EvenOrder) || on(m.SourceCmp) || on(m.ZigZag) ||  // ZigZag: previous run
                     !(d.typeIn(filterTypeCode(FilterType::ChebyshevII), filterTypeCode(FilterType::Elliptic)) && even(d.order) && terminatedAlike)) &&
                    !d.diplexer && !(d.type == filterTypeCode(FilterType::Delay) && terminatedAlike));
  show({m.sdomain, m.FreqS, m.TimeS}, !d.diplexer);
  show(m.Alias, digitalTransform == 0 && d.digital && shown(m.Digital) && !d.fir);
  show(m.FIRtaps, digitalTransform == 4 && shown(m.Digital) && !d.fir);
  show(m.FIRtapstxt, shown(m.FIRtaps));
  // The entry made of dashes stands for no usable topology. Its text must match exactly, so
  // changing the entry in the list means changing it here as well.
  const bool noTopology = d.active && itemText(m.ActType) == "--------------";
  show({m.Afingain, m.Again, m.Arcon}, !noTopology);
  // Overrides what group 8 decided for these two, so this group must run after it.
  if (noTopology) show({m.Anofirst, m.Anosecond}, false);
  show(m.Againtxt, shown(m.Again));
  show(m.Arcontxt, shown(m.Arcon));
  const int dipType = item(m.DipType);
  // Item 1 needs the extra width for both diplexer classes, item 0 only for the second; the first
  // uses BWcorners there instead. That is why the caption below needs just two wordings.
  show(m.BWd, (d.diplexer && dipType == 1) || (d.D2 && dipType == 0));
  show(m.BWdtxt, shown(m.BWd));
  if (d.diplexer) caption(m.BWdtxt, dipType == 1 ? "Outer Band Width" : "Band Stop Width");
  show(m.Dbw1, d.diplexer && dipType == 2);
  show({m.Dbw2, m.Dcen1, m.Dcen2, m.Dbw1txt}, shown(m.Dbw1));
  show(m.Dbw2txt, shown(m.Dbw2));
  show(m.DipType, d.diplexer);

  if (shown(m.Dcen1)) {
    ToFront(m.Dcen1);
    ToFront(m.Dcen2);
  }
  const bool besideCorners = shown(m.BWcorners) || shown(m.BWd);
  // GausTrans moves into the place of BWcorners when neither neighbour is shown. With BWcorners at
  // 200 and 90 wide it sits at 200 when alone, and at 292 otherwise.
  m.GausTrans->setLeft(m.BWcorners->Left() + (besideCorners ? m.BWcorners->Width() + 2 : 0));
  if (shown(m.DipType)) {
    m.DipType->setColumns(3);
    static const char* const kFirst[] = {"Hi/Lo", "BP 1", "BP 2"};
    static const char* const kSecond[] = {"BP/BS", "Triplexer 1", "Triplexer 2"};
    const char* const* texts = d.D1 ? kFirst : kSecond;
    // Entries are changed in place, and only where the wording differs, so a refresh that keeps
    // the diplexer class leaves the list untouched.
    for (int i = 0; i < 3; ++i) SetEntry(m.DipType, i, texts[i]);
  }
}

// 10: captions. The stop-band selection is the one before the refresh edits that list.
void ApplyCaptionRules(TMain& m) {
  const Design d;
  const bool typeShown = shown(m.FilType);
  const bool firTypeShown = shown(m.FIRType);
  const int stopBandItem = item(m.StopBand);
  caption(m.Rippletxt, d.fir && firType == 8 ? "Ripple Ratio" : "Pass Band Ripple (dB)");
  // The first match wins, so a diplexer with stop-band item 1 is labelled as an attenuation before
  // the frequency or width wording is considered. Without a diplexer, item 1 gives "Stop Band
  // Width" for class items above 1 and "Stop Band Freq" below that.
  if ((firTypeShown && firType == 7) || (typeShown && stopBandItem == 2) ||
      (typeShown && stopBandItem == 1 && d.diplexer))
    caption(m.F3txt, "Stop Band Atten");
  else if (firTypeShown && firType == 6)
    caption(m.F3txt, "Kaiser Constant");
  else if (stopBandItem == 1)
    caption(m.F3txt, item(m.HiLoPass) > 1 ? "Stop Band Width" : "Stop Band Freq");
  else
    caption(m.F3txt, "Stop Band Ratio");
  caption(m.Zeros, d.zeros > 0 ? "Have Stop Band Zeros" : "Add Stop Band Zeros");

  // The frequency labels, by class.
  auto captions = [&m](const char* f1, const char* f2) {
    caption(m.F1txt, f1);
    caption(m.F2txt, f2);
  };
  const bool byCorners = item(m.BWcorners) != 0;
  const bool dipTypeShown = shown(m.DipType);
  if (d.LP || d.HP) {
    // Only the first label is written, since F2 belongs to the band classes and diplexers. A
    // custom type matches none of the branches and keeps the caption it already had.
    if ((d.fir && firType == 13) || (!d.fir && d.type == filterTypeCode(FilterType::Matched)))
      caption(m.F1txt, "Rise Time");
    else if ((d.fir && firType == 14) || (!d.fir && d.type == filterTypeCode(FilterType::Delay)))
      caption(m.F1txt, "Delay Time");
    else if (d.type != filterTypeCode(FilterType::Custom))
      caption(m.F1txt, "Pass Band Freq");
  } else if (d.D1 && item(m.DipType) == 2 && dipTypeShown) {
    // Tested before the corner setting, because in this arrangement both edits hold centre
    // frequencies whatever BWcorners has selected.
    captions("Center Freq 1", "Center Freq 2");
    caption(m.Dbw1txt, "Band Width 1");
    caption(m.Dbw2txt, "Band Width 2");
  } else if (d.D2 && item(m.DipType) == 2 && dipTypeShown) {
    captions("Center Freq 1", "Center Freq 2");
    caption(m.Dbw1txt, "Stop Width 1");
    caption(m.Dbw2txt, "Stop Width 2");
  } else if (byCorners && d.D2) {
    captions("Band Pass Lower", "Band Pass Upper");
  } else if (byCorners) {
    captions("Lower Corner Freq", "Upper Corner Freq");
  } else if (d.D2) {
    captions("Center Freq", "Band Pass Width");
  } else if (d.D1 && item(m.DipType) == 1) {
    captions("Center Freq", "Inner Band Width");
  } else {
    captions("Center Freq", "Pass Band Width");
  }
}

// 11: order caption and circuit options.
void ApplyCircuitOptionRules(TMain& m, const RefreshRun& run) {
  const Design d;
  // FIR is asked first, so such a design reads "Taps" even if the asymmetric state is on.
  caption(m.Ordertxt, d.fir ? "Taps" : run.asymmetricOn ? "Order Lo" : "Order");
  show(m.Syncor, m.SyncDroop->Checked());
  // Needs unequal terminations and at least one default Q that is not 0.
  show(m.Qcomp, d.RL != d.Rs && (defaultCapacitorQ != 0 || defaultInductorQ != 0));
  show({m.Fshunt, m.Fseries}, !d.diplexer && d.type != filterTypeCode(FilterType::Delay));
  show({m.Voltage, m.Current}, !d.diplexer);
  show(m.MinInd, !d.diplexer && d.type != filterTypeCode(FilterType::Delay) && (d.LP || d.HP));
  // Groups 2 and 9 have already run by now, so EvenOrder and ReflS react to a change here only on
  // the next refresh.
  show(m.ZigZag, d.BP && d.typeIn(filterTypeCode(FilterType::ChebyshevII), filterTypeCode(FilterType::Custom)) && d.passive && d.Rs != 0 && !on(m.Asymmetric));
  show(m.ZigRes, on(m.ZigZag));
  // These must be made visible before the on() tests below, which require a box to be shown as
  // well as checked.
  show({m.ComplexCir, m.ComplexTrn}, true);
  show(m.CirCompSrc, on(m.ComplexCir));
  show(m.CirCompLoad, shown(m.CirCompSrc));
  // The plain resistance edits and the complex source and load controls replace each other, here
  // for the circuit and below for the line.
  show({m.GenResistor, m.LoadResistor, m.GenResistortxt, m.LoadResistortxt}, !shown(m.CirCompSrc));
  show(m.TrnCompSrc, on(m.ComplexTrn));
  show(m.TrnCompLoad, shown(m.TrnCompSrc));
  show({m.ETRg, m.ETRl, m.Trgtxt, m.Trltxt}, !shown(m.TrnCompSrc));
}

// 12: the complex-termination box, one termination at a time.
void ApplyTerminationBoxRules(TMain& m) {
  // One row ties together the controls of one termination, so the rules below are written once for
  // all four.
  struct Termination {
    TStringGrid* grid;
    TRadioGroup* zdef;
    TRadioGroup* xdef;
    TCheckBox* compensate;
    TEdit* resistance;
    TEdit* order;
    bool source;
  };
  const Termination terminations[] = {
      {m.ZgridCirRS, m.ZdefCirRS, m.XdefCirRS, m.ZCirRScomp, m.GenResistorz, m.ZorCirRS, true},
      {m.ZgridCirRL, m.ZdefCirRL, m.XdefCirRL, m.ZCirRLcomp, m.LoadResistorz, m.ZorCirRL, false},
      {m.ZgridTrnRS, m.ZdefTrnRS, m.XdefTrnRS, m.ZTrnRScomp, m.ETRgz, m.ZorTrnRS, true},
      {m.ZgridTrnRL, m.ZdefTrnRL, m.XdefTrnRL, m.ZTrnRLcomp, m.ETRlz, m.ZorTrnRL, false},
  };
  const Termination* current = nullptr;
  // The visible definition group identifies the termination being edited; if several were visible,
  // the last row would win. With none visible the function returns and leaves the box as it is.
  for (const Termination& t : terminations)
    if (shown(t.zdef)) current = &t;
  if (current == nullptr) return;
  const std::string zdef = itemText(current->zdef);

  for (const Termination& t : terminations)
    show(t.xdef, shown(t.zdef) && (zdef == "Cartesian" || zdef == "Parallel"));

  // An empty selection text also takes this branch, since only the exact entry "Real" selects the
  // single resistance.
  if (zdef != "Real") {
    show({current->grid, current->compensate}, true);
    show(current->order, current->compensate->Checked());
    show(current->resistance, false);
    // Read after the current grid has been shown above; testing earlier would miss a grid that has
    // only just appeared.
    show(m.ZtuneCir, shown(m.ZgridCirRS) || shown(m.ZgridCirRL));
    show(m.ZtuneTrn, shown(m.ZgridTrnRS) || shown(m.ZgridTrnRL));
    show(m.Zprint, true);
    TStringGrid* grid = current->grid;
    // Cells are addressed by column, then row. Row 0 holds the headings, and the termination data
    // that ReadTerminationGrid reads starts in row 1.
    grid->setCells(0, 0, item(m.RadHz) != 0 ? "Freq (Hz)" : "Frq (R/S)");
    const bool sourceSide = shown(m.ZgridCirRS) || shown(m.ZgridTrnRS);
    const std::string side = sourceSide ? "Zsource" : "Zload";
    const std::string xdef = itemText(current->xdef);
    // Null means no heading applies, and the existing cell texts are then kept. Polar is tested
    // before the reactance choice because that group is hidden for it; a polar source grid gets
    // "Zsource (Mag)" and "Zsource (Deg)".
    const char* first = nullptr;
    const char* second = nullptr;
    if (zdef == "Polar") {
      first = " (Mag)", second = " (Deg)";
    } else if (xdef == "Reac") {
      first = " (Re)", second = " (im)";
    } else if (xdef == "Ind") {
      first = " (R)", second = " (H)";
    } else if (xdef == "Cap") {
      first = " (R)", second = " (C)";
    }
    if (first != nullptr) {
      grid->setCells(1, 0, side + first);
      grid->setCells(2, 0, side + second);
    }
  } else {
    // A real termination needs one resistance, so the grid and everything that works on it give
    // way to a single edit.
    show({current->grid, current->compensate, current->order}, false);
    show(current->resistance, true);
    show({m.Zprint, m.ZtuneCir, m.ZtuneTrn}, false);
  }
  // The label follows all four order edits, not just the current one.
  show(m.Zorder, shown(m.ZorCirRS) || shown(m.ZorCirRL) || shown(m.ZorTrnRS) ||
                     shown(m.ZorTrnRL));
}

// 13: design boxes and the alpha edit.
void ApplyDesignBoxRules(TMain& m) {
  const Design d;
  show(m.CustomBox, d.type == filterTypeCode(FilterType::Custom));
  show(m.FilAttBox, !shown(m.CustomBox));
  show(m.MagBox, d.type == filterTypeCode(FilterType::CustomMagnitude));
  if (shown(m.MagBox)) ToFront(m.MagBox);
  show({m.AlpCos, m.AlpCostxt}, (d.digital || d.switchedCap) && (firType == 9 || firType == 10));
  // The edit and its label are raised only when shown, and after MagBox, so they end in front of
  // it where they share a parent.
  if (shown(m.AlpCos)) {
    ToFront(m.AlpCos);
    ToFront(m.AlpCostxt);
  }
}

// 14: edit and label heights from the layout metric.
void ApplyHeightRules(TMain& m) {
  // With a controlHeight of 24 these edits become 23 high and the labels below 21. DataClick gives
  // DataRate the same height when the data box is toggled, so the two places have to agree.
  for (TControl* c : std::initializer_list<TControl*>{
           m.Order,  m.Ntaps,  m.Nataps,  m.OrderHi, m.F1,       m.F2,          m.F3,
           m.F4,     m.AlpCos, m.BWd,     m.Minf,    m.Maxf,     m.Mint,        m.Maxt,
           m.DataRate, m.GenResistor, m.LoadResistor, m.FIRtaps, m.Frequency, m.Ripple,
           m.RipRat, m.CutOffAtten, m.Dbw1, m.Dbw2, m.Dcen1, m.Dcen2, m.Lqdef, m.Cqdef,
           m.ETlq,   m.ETcq,   m.ETls,    m.ETcs,    m.ETlp,     m.ETcp,        m.Nequ,
           m.Equdb,  m.Again,  m.Arcon,   m.Acomp,   m.Orout,    m.Orin,        m.Ocin,
           m.Ogain,  m.Obw,    m.Oslew,   m.Oclip,   m.SWrout,   m.SWrin,       m.SWcin,
           m.SWgain, m.SWslew, m.SWclip,  m.Ndel,    m.Ndel2,    m.ETnull,      m.DTnull,
           m.ETRo,   m.ETGo,   m.ETVo,    m.ETSo,    m.ETRg,     m.ETRl,        m.Sgain,
           m.Sccon,  m.Srate,  m.MagOrder, m.MaxQ,   m.MinQ,     m.MagZ,        m.Zeromin,
           m.Zeromax})
    c->setHeight(controlHeight - 1);
  for (TControl* c : std::initializer_list<TControl*>{m.Frequencytxt1, m.Minftxt, m.Maxftxt,
                                                      m.Minttxt, m.Maxttxt})
    c->setHeight(controlHeight - 3);
}

}  // namespace morvane::mainwindow
