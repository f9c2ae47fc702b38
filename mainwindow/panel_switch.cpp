// The switched-capacitor panel: implementation, transformation or FIR type, circuit and
// op-amp parameters, and the ideal response buttons.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

// The panel holds two pages. The circuit page is visible at the start; the op-amp page is hidden,
// and its labels, edits and buttons are not marked hidden themselves because they disappear with
// their parent. A control added to that page therefore needs no Hidden of its own.
std::vector<ControlRow> SwitchedCapRows() {
  constexpr const char* box = "Switch";
  // The circuit page runs from 206 to 336. The FIR type group above it ends at 84 + 120 = 204, so
  // a taller FIR list would run into this page.
  constexpr const char* parm = "SWparm";
  // The op-amp page runs from 84 to 334, over the implementation and transformation groups and
  // nearly all of the circuit page, while the two buttons at 64 stay reachable. It is listed after
  // the groups it covers so that it lies in front of them when shown. Its start values describe an
  // ideal amplifier (zero output resistance and input capacitance, the rest infinite) and agree
  // with the ticked ideal check box; change them together.
  constexpr const char* opamp = "SwOpAmpDef";
  // DrawSwitchClick in this list is a button, not a handler, despite its name: it and Button3, the
  // circuit buttons of the two pages, both run DrawActiveClick. The start values of the edits are
  // text, so they may carry a unit, as in "1 pF", or read "Inf", and whatever reads them has to
  // accept both forms. The FIR option covers 8 to 38 on the left of the circuit page and the gain
  // edit starts at 16, so the option can only be shown once the gain has moved.
  return ImplementationPanel(
      box, &TMain::Switch, "Switched Capacitor Design",
      {"SwControls",
       &TMain::SwControls,
       "Ideal Filter Response",
       {"FreqSW", &TMain::FreqSW, "TimeSW", &TMain::TimeSW, "SWplane", &TMain::SWplane, "swdomain",
        &TMain::swdomain}},
      {
          Button("SwActSet", &TMain::SwActSet, box, leftButton(64), "Circuit Paramters",
                 &TMain::SwActSetClick),
          Button("SwOpAmpSet", &TMain::SwOpAmpSet, box, rightButton(64), "Op Amp Paramters",
                 &TMain::SwOpAmpSetClick),
          Radio("SwitchType", &TMain::SwitchType, box, {4, 84, kInnerWidth, 30},
                "Switched Capacitor Implementation", {"Cascade", "Parallel"}, 2, 0,
                &TMain::SwitchTypeClick),
          Radio("SwDigital", &TMain::SwDigital, box, {4, 116, kInnerWidth, 44},
                "Digital Transformation",
                {"Bilinear", "Matched Z", "Imp Invar", "Step Invar", "Imp Mod", "Step Mod"}, 3, 0,
                &TMain::SwDigitalClick),
          // Over the implementation and transformation groups, which FIR designs do not use.
          Hidden(Radio("SwFIRType", &TMain::SwFIRType, box, {4, 84, kInnerWidth, 120}, "FIR Type",
                       kFirTypes, 2, 0, &TMain::FIRTypeClick)),
          Page(Group(parm, &TMain::SWparm, box, {4, 206, kInnerWidth, 130}, "Circuit Parameters")),
          // The FIR option lies at the gain's home; FIR designs move the gain to the right column.
          Hidden(Radio("SwFIRopt", &TMain::SwFIRopt, parm, {4, 8, 112, 30}, "Optimize Option",
                       {"1", "2"}, 2, 0, &TMain::SwFIRoptClick)),
          Label("Sgaintxt", &TMain::Sgaintxt, parm, leftLabel(16), "Gain"),
          Edit("Sgain", &TMain::Sgain, parm, leftEdit(16), "1", &TMain::SgainChange),
          Check("MinCap", &TMain::MinCap, parm, rightCheck(16), "Min Cap Spread", false,
                &TMain::MinCapClick),
          Label("Sccontxt", &TMain::Sccontxt, parm, leftLabel(40), "Mini Cap Val"),
          Edit("Sccon", &TMain::Sccon, parm, leftEdit(40), "1 pF", &TMain::ScconChange),
          Check("SwAlias", &TMain::SwAlias, parm, rightCheck(40), "Prewarp", true,
                &TMain::SwAliasClick),
          Label("Sratetxt", &TMain::Sratetxt, parm, leftLabel(58), "Switch Rate"),
          Edit("Srate", &TMain::Srate, parm, leftEdit(58), "10", &TMain::SrateChange),
          Label("Sratetxt2", &TMain::Sratetxt2, parm, rightLabel(58), "(Hz)"),
          Check("Sfingain", &TMain::Sfingain, parm, leftCheck(76), "Final Gain Stage", true,
                &TMain::SfingainClick),
          Check("Snofirst", &TMain::Snofirst, parm, rightCheck(76), "Absorb 1st Orders", false,
                &TMain::SnofirstClick),
          Check("SHiLoStages", &TMain::SHiLoStages, parm, leftCheck(93), "High/Low Stages", false,
                &TMain::SHiLoStagesClick),
          Check("Lanalog", &TMain::Lanalog, parm, rightCheck(93), "Analog Equivalent", false,
                &TMain::LanalogClick),
          Check("SwFir", &TMain::SwFir, parm, leftCheck(110), "FIR", false, &TMain::SwFirClick),
          Button("DrawSwitchClick", &TMain::DrawSwitchClick, parm, {134, 110, 124, 0}, "Circuits",
                 &TMain::DrawActiveClick),
          // The op-amp page over the lower part; the response box stays in front of it.
          Hidden(Page(Group(opamp, &TMain::SwOpAmpDef, box, {4, 84, kInnerWidth, 250},
                            "Op Amp Parameters"))),
          Label("SWrouttxt", &TMain::SWrouttxt, opamp, leftLabel(16), "R Out"),
          Edit("SWrout", &TMain::SWrout, opamp, leftEdit(16), "0", &TMain::SWroutChange),
          Label("SWrintxt", &TMain::SWrintxt, opamp, rightLabel(16), "R In"),
          Edit("SWrin", &TMain::SWrin, opamp, rightEdit(16), "Inf", &TMain::SWrinChange),
          Label("SWcintxt", &TMain::SWcintxt, opamp, leftLabel(35), "C In"),
          Edit("SWcin", &TMain::SWcin, opamp, leftEdit(35), "0", &TMain::SWcinChange),
          Label("SWgaintxt", &TMain::SWgaintxt, opamp, rightLabel(35), "Gain*BW"),
          Edit("SWgain", &TMain::SWgain, opamp, rightEdit(35), "Inf", &TMain::SWgainChange),
          Label("SWslewtxt", &TMain::SWslewtxt, opamp, leftLabel(54), "Slew Rate"),
          Edit("SWslew", &TMain::SWslew, opamp, leftEdit(54), "Inf", &TMain::SWslewChange),
          Label("SWcliptxt", &TMain::SWcliptxt, opamp, rightLabel(54), "Clip Voltage"),
          Edit("SWclip", &TMain::SWclip, opamp, rightEdit(54), "Inf", &TMain::SWclipChange),
          Check("SWideal", &TMain::SWideal, opamp, leftCheck(74), "Ideal Op Amps", true,
                &TMain::SWidealClick),
          Button("Button3", &TMain::Button3, opamp, {134, 74, 124, 0}, "Circuits",
                 &TMain::DrawActiveClick),
      });
}

}  // namespace morvane::mainwindow
