// The active panel: implementation, circuit parameters and the op-amp parameters page over
// them, and the ideal response buttons.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

// Builds the table that the active design panel is made from: a row gives a control its name,
// TMain field, parent, place, starting value and handler. No control is created here; the rows
// pass through ImplementationPanel, which the digital panel uses too, and go back to the caller. A
// row finds its container by name, and the container rows listed here stand before their children.
// Circuit parameters and op-amp parameters are two pages sharing one area, the second starting
// hidden. Starting values and visibility belong together: Acompyes starts unchecked, so its ratio
// label and entry start hidden.
std::vector<ControlRow> ActiveRows() {
  // Names the panel itself and serves as parent of the rows placed directly on it. Those rows
  // start at y 64, as they do in DigitalRows, so nothing listed here takes the strip above.
  constexpr const char* box = "Active";
  // Both the name of the circuit parameter group and the parent of its controls. The link is plain
  // text that the compiler does not check, so the group and its children must go on sharing this
  // constant. Places of the children count from the group's own corner, which is why their y
  // values start again at 12.
  constexpr const char* parm = "CirParm";
  // The op-amp page must cover both the implementation choice and the circuit parameters: it
  // starts at y 84 like ActType and ends at 84 + 212 = 296, where CirParm ends too (144 + 152).
  // Moving or resizing either of those means adjusting this page. Its entries start at the values
  // of an ideal amplifier, zero output resistance and infinite gain-bandwidth for instance, in
  // step with the checked Oideal box.
  constexpr const char* opamp = "OpAmpDef";
  // The handlers see a radio choice as a position, so the order of the ActType captions matters:
  // the list starts at item 0, "Thomas 1", and the dashes are an ordinary entry, item 8. A caption
  // inserted in the middle would shift those after it.
  return ImplementationPanel(
      box, &TMain::Active, "Active Design",
      {"GroupBox4",
       &TMain::GroupBox4,
       "Ideal Filter Response",
       {"FreqA", &TMain::FreqA, "TimeA", &TMain::TimeA, "Aplane", &TMain::Aplane, "adomain",
        &TMain::adomain}},
      {
          Button("ActSet", &TMain::ActSet, box, leftButton(64), "Circuit Paramters",
                 &TMain::ActSetClick),
          Button("OpAmpSet", &TMain::OpAmpSet, box, rightButton(64), "Op Amp Paramters",
                 &TMain::OpAmpSetClick),
          Radio("ActType", &TMain::ActType, box, {4, 84, kInnerWidth, 58}, "Active Implementation",
                {"Thomas 1", "Thomas 2", "Akerberg", "Pos SAB", "Neg SAB", "Leap Frog", "Parallel",
                 "GIC", "--------------"},
                3, 0, &TMain::ActTypeClick),
          Page(Group(parm, &TMain::CirParm, box, {4, 144, kInnerWidth, 152}, "Circuit Parameters")),
          Label("Againtxt", &TMain::Againtxt, parm, leftLabel(12), "Gain"),
          Edit("Again", &TMain::Again, parm, leftEdit(12), "1", &TMain::AgainChange),
          Label("Arcontxt", &TMain::Arcontxt, parm, rightLabel(12), "R Constant"),
          Edit("Arcon", &TMain::Arcon, parm, rightEdit(12), "10K", &TMain::ArconChange),
          Check("Acompyes", &TMain::Acompyes, parm, leftCheck(31), "Pos  Enhance", false,
                &TMain::AcompyesClick),
          Hidden(Label("Acomptxt", &TMain::Acomptxt, parm, rightLabel(31), "Enh. Ratio")),
          Hidden(Edit("Acomp", &TMain::Acomp, parm, rightEdit(31), "5", &TMain::AcompChange)),
          Check("Afingain", &TMain::Afingain, parm, leftCheck(50), "Final Gain Stage", true,
                &TMain::AfingainClick),
          Check("Tcaps", &TMain::Tcaps, parm, rightCheck(50), "T Caps", true, &TMain::TcapsClick),
          Check("Anofirst", &TMain::Anofirst, parm, leftCheck(67), "Absorb 1st Orders", true,
                &TMain::AnofirstClick),
          Check("Anosecond", &TMain::Anosecond, parm, rightCheck(67), "Absorb 2nd Orders", true,
                &TMain::AnosecondClick),
          Check("PosPart", &TMain::PosPart, parm, leftCheck(84), "Equal Parts Gain", false,
                &TMain::PosPartClick),
          Check("HiLoStages", &TMain::HiLoStages, parm, rightCheck(84), "High/Low Stages", false,
                &TMain::HiLoStagesClick),
          Check("BTalt", &TMain::BTalt, parm, leftCheck(101), "Alternate Notch", false,
                &TMain::BTaltClick),
          Check("NTeven", &TMain::NTeven, parm, rightCheck(101), "TwinT Notch", false,
                &TMain::NTevenClick),
          Hidden(Check("HiLoApprox", &TMain::HiLoApprox, parm, leftCheck(118), "High/Low Approx",
                       false, &TMain::HiLoApproxClick)),
          Button("DrawActive", &TMain::DrawActive, parm, {134, 128, 124, 0}, "Circuits",
                 &TMain::DrawActiveClick),
          // The op-amp page over the implementation and circuit parameters.
          Hidden(Page(
              Group(opamp, &TMain::OpAmpDef, box, {4, 84, kInnerWidth, 212}, "Op Amp Parameters"))),
          Label("Orouttxt", &TMain::Orouttxt, opamp, leftLabel(16), "R Out"),
          Edit("Orout", &TMain::Orout, opamp, leftEdit(16), "0", &TMain::OroutChange),
          Label("Orintxt", &TMain::Orintxt, opamp, rightLabel(16), "R In"),
          Edit("Orin", &TMain::Orin, opamp, rightEdit(16), "Inf", &TMain::OrinChange),
          Label("Ocintxt", &TMain::Ocintxt, opamp, leftLabel(35), "C In"),
          Edit("Ocin", &TMain::Ocin, opamp, leftEdit(35), "0", &TMain::OcinChange),
          Label("Ogaintxt", &TMain::Ogaintxt, opamp, rightLabel(35), "Gain*BW"),
          Edit("Ogain", &TMain::Ogain, opamp, rightEdit(35), "Inf", &TMain::OgainChange),
          Label("Obwtxt", &TMain::Obwtxt, opamp, leftLabel(54), "BW (Hz)"),
          Edit("Obw", &TMain::Obw, opamp, leftEdit(54), "Inf", &TMain::ObwChange),
          Check("Oideal", &TMain::Oideal, opamp, rightCheck(54), "Ideal Op Amps", true,
                &TMain::OidealClick),
          // Slew rate and clipping only matter to a time analysis, which this window never offers.
          Hidden(
              Group("TimeAnal", &TMain::TimeAnal, opamp, {4, 76, 254, 40}, "Time Analysis Only")),
          Label("Oslewtxt", &TMain::Oslewtxt, "TimeAnal", {4, 18, 58, 0}, "Slew Rate"),
          Edit("Oslew", &TMain::Oslew, "TimeAnal", {64, 16, 54, 0}, "Inf", &TMain::OslewChange),
          Label("Ocliptxt", &TMain::Ocliptxt, "TimeAnal", {124, 18, 68, 0}, "Clip Voltage"),
          Edit("Oclip", &TMain::Oclip, "TimeAnal", {194, 16, 54, 0}, "Inf", &TMain::OclipChange),
          Button("Button8", &TMain::Button8, opamp, {134, 124, 124, 0}, "Circuits",
                 &TMain::DrawActiveClick),
      });
}

}  // namespace morvane::mainwindow
